// Feeding from numpy: the arrays are checked whole before anything is fed,
// then converted in C++ (float64 laid out as the engine takes it goes in as
// it is) and fed in one engine call, so that one Python call is one feed
// call, as the triggered display counts them. FeedQueue: a producer thread's
// queue, pushed into with the GIL released and drained by scope.drain().
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "Bindings.hpp"

namespace quorvadel::python {

namespace {

// Turns Python numbers into feed calls on a scope's panel and hands stored points back as a new
// array. CheckInput reduces an argument to a TInput, a typed view with byte strides, which the
// copying helpers then read without calling into Python. Direct feeding passes the caller's memory
// on when the layout fits and otherwise converts into temporary vectors. Queued feeding goes
// through TPyQueue, which registers its queue in the scope's Feeds, where a later drain picks the
// points up. Lengths must be compared before any copying, because Points and the sample buffers
// are sized from x alone.
enum class TKind { Float64, Float32, Int16, Int32 };

// A checked numeric array: its dtype and its raw layout, readable without
// the GIL while the array object is held.
struct TInput {
  // Holds a reference to the array, so Data stays valid for as long as this struct lives. Copying
  // or dropping that reference needs the GIL.
  py::array Array;
  TKind Kind = TKind::Float64;
  const char* Data = nullptr;
  py::ssize_t Rows = 0;
  // A 1-D input keeps the defaults of one column and a column stride of 0, so the same copy loop
  // serves both shapes.
  py::ssize_t Cols = 1;
  // Strides count bytes, not elements, and are signed: a reversed float64 view such as x[::-1] has
  // a row stride of -8.
  py::ssize_t RowStride = 0;
  py::ssize_t ColStride = 0;
};

// Dims is the exact number of dimensions wanted, 1 or 2. Runs with the GIL held, since it inspects
// and may create Python objects.
TInput CheckInput(py::handle Value, const char* Name, int Dims) {
  TInput In;
  if (py::isinstance<py::array>(Value)) {
    In.Array = py::reinterpret_borrow<py::array>(Value);
  } else {
    // A list or a scalar sequence: taken as float64, as numpy would.
    In.Array = py::array_t<double, py::array::forcecast>::ensure(Value);
    // ensure clears the Python error and returns an empty object when it cannot convert, so this
    // throw supplies a message naming the argument.
    if (!In.Array) throw py::type_error(std::string(Name) + " must be a numpy array or a sequence of numbers");
  }
  const py::array& A = In.Array;
  // An existing array must already have one of these four dtypes. An int64 array is refused,
  // whereas a list of Python ints has become float64 above and passes.
  if (py::isinstance<py::array_t<double>>(A))
    In.Kind = TKind::Float64;
  else if (py::isinstance<py::array_t<float>>(A))
    In.Kind = TKind::Float32;
  else if (py::isinstance<py::array_t<std::int16_t>>(A))
    In.Kind = TKind::Int16;
  else if (py::isinstance<py::array_t<std::int32_t>>(A))
    In.Kind = TKind::Int32;
  else
    throw py::type_error(std::string(Name) + " must have dtype float64, float32, int16 or int32, not " +
                         py::str(A.dtype()).cast<std::string>());
  // Comes before the shape and stride reads below, which need those axes to exist. A single number
  // converted above has 0 dimensions and is refused here.
  if (A.ndim() != Dims)
    throw py::value_error(std::string(Name) + " must have " + std::to_string(Dims) + " dimension" +
                          (Dims == 1 ? "" : "s") + ", not " + std::to_string(A.ndim()));
  In.Data = static_cast<const char*>(A.data());
  In.Rows = A.shape(0);
  In.RowStride = A.strides(0);
  if (Dims == 2) {
    In.Cols = A.shape(1);
    In.ColStride = A.strides(1);
  }
  return In;
}

// T must match In.Kind, as the bytes are reinterpreted without a further test; Copy picks it.
template <class T>
void CopyAs(const TInput& In, double* Out, std::size_t RowStep, std::size_t ColStep) {
  for (py::ssize_t R = 0; R < In.Rows; ++R) {
    // Data addresses the element with index 0, so signed offsets from it also walk reversed views
    // correctly.
    const char* Row = In.Data + R * In.RowStride;
    for (py::ssize_t K = 0; K < In.Cols; ++K) {
      T V;
      // memcpy: numpy arrays may be unaligned.
      std::memcpy(&V, Row + K * In.ColStride, sizeof V);
      // RowStep and ColStep count doubles. With steps 3 and 1, element (2, 1) lands at 2 * 3 + 1 =
      // 7. Widening from float, int16 or int32 to double is exact.
      Out[static_cast<std::size_t>(R) * RowStep + static_cast<std::size_t>(K) * ColStep] = static_cast<double>(V);
    }
  }
}

// Element (r, k) of In goes to Out[r * RowStep + k * ColStep], as double.
void Copy(const TInput& In, double* Out, std::size_t RowStep, std::size_t ColStep) {
  switch (In.Kind) {
    case TKind::Float64: return CopyAs<double>(In, Out, RowStep, ColStep);
    case TKind::Float32: return CopyAs<float>(In, Out, RowStep, ColStep);
    case TKind::Int16: return CopyAs<std::int16_t>(In, Out, RowStep, ColStep);
    case TKind::Int32: return CopyAs<std::int32_t>(In, Out, RowStep, ColStep);
  }
}

// Float64 in row-major order without gaps: the engine can read it in place.
bool Dense(const TInput& In) {
  // A float64 array of shape (100, 2) in row-major order has strides 16 and 8 and passes; in
  // column-major order its row stride is 8, not 16, so it is copied. A stride along an axis of
  // length 0 or 1 is ignored because it is never used to step.
  return In.Kind == TKind::Float64 && (In.Rows <= 1 || In.RowStride == In.Cols * py::ssize_t{8}) &&
         (In.Cols <= 1 || In.ColStride == 8);
}

// Valid only after Dense has returned true. The span borrows the array's memory, so In must
// outlive its use.
std::span<const double> AsSpan(const TInput& In) {
  return {reinterpret_cast<const double*>(In.Data), static_cast<std::size_t>(In.Rows * In.Cols)};
}

// Compares rows, so it also matches a 1-D x with 2-D values: 300 x values go with a (300, 2)
// array.
void CheckSameLength(const TInput& X, const TInput& Y, const char* XName, const char* YName) {
  if (X.Rows != Y.Rows)
    throw py::value_error(std::string(XName) + " and " + YName + " differ in length (" + std::to_string(X.Rows) +
                          " and " + std::to_string(Y.Rows) + ")");
}

// The points (x[i], y[i]), interleaved as the engine's TDPoint.
std::vector<TDPoint> Points(const TInput& X, const TInput& Y) {
  // Sized from X only; a longer Y would be written past the end, hence CheckSameLength must come
  // first.
  std::vector<TDPoint> P(static_cast<std::size_t>(X.Rows));
  // With no points there is no P[0] to take an address from.
  if (!P.empty()) {
    // A TDPoint is two doubles, so a step of 2 moves to the same coordinate of the next point:
    // x[3] goes to double 6 and y[3], starting one later, to double 7.
    Copy(X, &P[0].v[0], 2, 0);
    Copy(Y, &P[0].v[1], 2, 0);
  }
  return P;
}

// Copies instead of exposing the polyline's buffer, which may move when its capacity changes.
py::array_t<double> StoredPoints(const TPline& Data) {
  const auto N = static_cast<py::ssize_t>(Data.Count());
  py::array_t<double> Out({N, py::ssize_t{2}});
  double* D = Out.mutable_data();
  for (std::int32_t I = 0; I < Data.Count(); ++I) {
    // Axes count from 1, so these are the first two coordinates; GetLoc2 reads 0 for an axis past
    // the dimension.
    const TDPoint P = Data.GetLoc2(I, 1, 2);
    D[2 * I] = P[0];
    D[2 * I + 1] = P[1];
  }
  return Out;
}

// A producer's queue into one channel of a scope. It holds the scope's
// Python object while it is in the scope's set, so that the set it is in
// cannot go first; pushes are serialised by its own lock, as the ring takes
// one producer at a time and Python may push from several threads.
struct TPyQueue {
  TPyQueue(py::object ScopeObject, std::size_t Capacity, std::int32_t Channel) : FChannel(Channel) {
    if (!py::isinstance<TPyScope>(ScopeObject)) throw py::type_error("scope must be an OffscreenScope");
    TPyScope& S = ScopeObject.cast<TPyScope&>();
    // Only negative channels are refused here; the number is not compared with the panel's present
    // channel count, unlike in add_point.
    if (Channel < 0) throw py::value_error("channel must be 0 or more");
    if (Capacity < 1 || Capacity > TFeedQueue::MaxCapacity)
      throw py::value_error("capacity must be 1 .. " + std::to_string(TFeedQueue::MaxCapacity));
    FQueue = std::make_unique<TFeedQueue>(Capacity);
    S.Feeds.Add(*FQueue, Channel);
    // Moving the handle leaves the C++ scope where it is, so S is still valid for the next line.
    FScopeObject = std::move(ScopeObject);
    FScope = &S;
  }
  // The queue leaves the set (TFeedQueue's destructor) before the scope's
  // object is let go: the members go in reverse order.
  py::object FScopeObject = py::none();
  // Null once detached, which is how Detach recognises a repeated call.
  TPyScope* FScope = nullptr;
  std::int32_t FChannel = 0;
  std::mutex FPushLock;
  std::unique_ptr<TFeedQueue> FQueue;

  void Detach() {
    if (FScope == nullptr) return;
    // Must precede releasing the Python object: that may be the last reference, and the scope
    // would take its Feeds with it. FQueue itself stays allocated, so later pushes still have a
    // target.
    FScope->Feeds.Remove(*FQueue);
    FScope = nullptr;
    FScopeObject = py::none();
  }
};

}  // namespace

// C is the scope class that BindScope returns, so that call has to come first.
void BindFeed(py::module_& M, py::class_<TPyScope>& C) {
  C.def(
      "add_point",
      [](TPyScope& S, double X, double Y, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        S.Panel().AddPoint(Channel, DPoint(X, Y));
      },
      py::arg("x"), py::arg("y"), py::arg("channel") = 0,
      "Feeds one point to a channel: stored (store_data), drawn, and the window follows it. NaN: a gap.");
  C.def(
      "add_points",
      [](TPyScope& S, py::handle XValue, py::handle YValue, std::int32_t Channel) {
        const TInput X = CheckInput(XValue, "x", 1);
        const TInput Y = CheckInput(YValue, "y", 1);
        CheckSameLength(X, Y, "x", "y");
        CheckChannel(S, Channel, "channel");
        // The in-place call takes no channel argument, so other channels go through interleaved
        // points even when both arrays are dense.
        if (Channel == 0 && Dense(X) && Dense(Y)) {
          S.Panel().AddPoints(AsSpan(X), AsSpan(Y));
          return;
        }
        const std::vector<TDPoint> P = Points(X, Y);
        S.Panel().AddPoints(Channel, P);
      },
      py::arg("x"), py::arg("y"), py::arg("channel") = 0,
      "Feeds the points (x[i], y[i]) to a channel in one call. x and y: 1-D arrays of one length, of dtype\n"
      "float64, float32, int16 or int32, any strides. Wrong input raises TypeError or ValueError before\n"
      "anything is fed.");
  C.def(
      "add_sample",
      [](TPyScope& S, double X, const std::vector<double>& Values) {
        if (Values.size() != static_cast<std::size_t>(S.Panel().ChannelCount()))
          throw py::value_error("values must hold channel_count (" + std::to_string(S.Panel().ChannelCount()) +
                                ") values, not " + std::to_string(Values.size()));
        S.Panel().AddSample(X, Values);
      },
      py::arg("x"), py::arg("values"), "One x for every channel: (x, values[k]) to channel k.");
  C.def(
      "add_samples",
      [](TPyScope& S, py::handle XValue, py::handle Values) {
        const TInput X = CheckInput(XValue, "x", 1);
        const TInput V = CheckInput(Values, "values", 2);
        CheckSameLength(X, V, "x", "values");
        const std::int32_t Count = S.Panel().ChannelCount();
        // The column count must equal the channel count, because the engine receives the values as
        // a flat span with no row width.
        if (V.Cols != Count)
          throw py::value_error("values must have channel_count (" + std::to_string(Count) + ") columns, not " +
                                std::to_string(V.Cols));
        // If either array is not dense, both are converted.
        if (Dense(X) && Dense(V)) {
          S.Panel().AddSamples(AsSpan(X), AsSpan(V));
          return;
        }
        const auto N = static_cast<std::size_t>(X.Rows);
        std::vector<double> XS(N);
        std::vector<double> VS(N * static_cast<std::size_t>(Count));
        Copy(X, XS.data(), 1, 0);
        // Packs the rows without gaps: with 2 channels, values[5, 1] goes to VS[11].
        Copy(V, VS.data(), static_cast<std::size_t>(Count), 1);
        S.Panel().AddSamples(XS, VS);
      },
      py::arg("x"), py::arg("values"),
      "Feeds samples in one call: sample i is x[i] with values[i, k] for channel k. x: 1-D, values: 2-D\n"
      "(len(x), channel_count); dtypes and errors as for add_points.");
  C.def(
      "data",
      [](TPyScope& S, std::int32_t Channel) {
        CheckChannel(S, Channel, "channel");
        return StoredPoints(S.Panel().ChannelData(Channel));
      },
      py::arg("channel") = 0, "A copy of the channel's stored points, an (n, 2) float64 array of (x, y).");
  C.def(
      "drain",
      [](TPyScope& S, std::optional<std::size_t> MaxPoints) {
        // None becomes the largest size_t, which in effect means no limit.
        return S.Feeds.DrainInto(S.Panel(), MaxPoints.value_or(std::numeric_limits<std::size_t>::max()));
      },
      py::arg("max_points") = py::none(),
      "Feeds what the scope's queues hold (at most max_points) to their channels, as one feed call; returns\n"
      "how many points. A window owner drains once per frame; here the host calls it.");
  C.def_property_readonly("dropped", [](TPyScope& S) { return S.Feeds.Dropped(); },
                          "Points the scope's queues dropped, summed.");
  C.def_property_readonly("queue_count", [](TPyScope& S) { return S.Feeds.Count(); },
                          "How many queues feed the scope.");

  py::class_<TPyQueue>(M, "FeedQueue",
                       "A bounded queue of points from a producer thread into one channel of a scope. push()\n"
                       "releases the GIL; scope.drain() feeds the queued points. When full, the newest points\n"
                       "are dropped and counted. The queue keeps its scope alive until detach().")
      .def(py::init<py::object, std::size_t, std::int32_t>(), py::arg("scope"), py::arg("capacity") = 65536,
           py::arg("channel") = 0,
           "A queue of capacity points (rounded up to a power of two) feeding channel of scope.")
      .def(
          "push",
          [](TPyQueue& Q, py::handle XValue, py::handle YValue) {
            const TInput X = CheckInput(XValue, "x", 1);
            const TInput Y = CheckInput(YValue, "y", 1);
            CheckSameLength(X, Y, "x", "y");
            // Declared after X and Y on purpose: locals go in reverse order, so the GIL is taken
            // back before the two arrays drop their references.
            const py::gil_scoped_release Release;
            const std::vector<TDPoint> P = Points(X, Y);
            // Taken after the conversion, so the lock covers just the push, and without the GIL,
            // so a thread waiting here does not hold up the interpreter.
            const std::lock_guard<std::mutex> Lock(Q.FPushLock);
            return Q.FQueue->Push(std::span<const TDPoint>(P));
          },
          py::arg("x"), py::arg("y"),
          "Pushes the points (x[i], y[i]) (arrays as for add_points) with the GIL released; returns how many\n"
          "went in, from the first on; the rest were dropped and counted.")
      .def(
          "push_point",
          [](TPyQueue& Q, double X, double Y) {
            // The arguments are already plain doubles, so nothing below touches a Python object.
            const py::gil_scoped_release Release;
            const std::lock_guard<std::mutex> Lock(Q.FPushLock);
            return Q.FQueue->Push(DPoint(X, Y));
          },
          py::arg("x"), py::arg("y"), "Pushes one point; False when the queue was full (it is dropped and counted).")
      .def_property_readonly("dropped", [](TPyQueue& Q) { return Q.FQueue->Dropped(); },
                             "Points dropped since the queue was made (full, or its channel gone).")
      .def_property_readonly("queued", [](TPyQueue& Q) { return Q.FQueue->Queued(); }, "Points queued now.")
      .def_property_readonly("capacity", [](TPyQueue& Q) { return Q.FQueue->Capacity(); },
                             "The most points it holds.")
      .def_property_readonly("channel", [](TPyQueue& Q) { return Q.FChannel; }, "The channel it feeds.")
      .def_property_readonly("scope", [](TPyQueue& Q) { return Q.FScopeObject; },
                             "The scope it feeds, or None once detached.")
      .def("detach", &TPyQueue::Detach,
           "Leaves the scope (queued points stay in the queue, unfed) and lets it go; pushes still queue.");
}

}  // namespace quorvadel::python
