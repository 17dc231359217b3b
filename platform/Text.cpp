// Text rendering: fontconfig resolves a TFont to a face file, FreeType
// rasterises glyphs into 8-bit coverage, and the coverage is blended onto the
// bitmap's 0xAARRGGBB pixels in the font colour.
//
// Caches, all owned by one engine object that lives until exit:
// - faces: one FT_Face per resolved file and face index;
// - sizes: one FT_Size per face and em size (26.6 pixels);
// - glyph sets: per face, size and synthetic bold/italic, the rendered glyphs
//   by code point (ASCII in a direct table);
// - font entries: per TFont attribute set (name, height, bold/italic, pitch,
//   charset), the glyph set, metrics and line positions. A TFont remembers its
//   entry (and the cache generation) so repeated drawing skips every lookup.
// When the caches grow past their bounds they are dropped as a whole and the
// generation moves on, which invalidates what the fonts remember.
//
// A glyph is loaded in two steps: its advance and ink box first (outline
// only, enough to measure text and to tell whether it shows), its coverage
// only when some of its pixels fall inside a clip. So a long or huge text
// costs what can be seen of it, plus a cheap pass over advances.
//
// One mutex guards the engine: FreeType's library object, the faces and
// fontconfig's configuration are not safe to use from two threads at once,
// and the caches are shared by every canvas of the process.
#include "platform/Text.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "platform/Bitmap.hpp"
#include "platform/detail/Blend.hpp"
#include "platform/detail/TextStats.hpp"

namespace quorvadel {

namespace text_detail {
// The one piece of Text.cpp that reaches into TFont's private cache slot.
struct TFontAccess {
  static const void*& Resolved(const TFont& F) { return F.FResolved; }
  static std::uint64_t& Generation(const TFont& F) { return F.FResolvedGeneration; }
};
}  // namespace text_detail

namespace {

using detail::BlendRow;
using text_detail::TFontAccess;

constexpr TFontCharset RUSSIAN_CHARSET = 204;

// Bounds of the caches: past them everything is dropped and rebuilt.
constexpr std::size_t MaxGlyphBytes = 32u << 20;
constexpr std::size_t MaxFontEntries = 256;
constexpr std::size_t MaxSizes = 128;
// Em sizes are kept within 1 .. 1000 pixels.
constexpr FT_F26Dot6 MinEm64 = 64;
constexpr FT_F26Dot6 MaxEm64 = 1000 * 64;
// Default em size for a height of 0.
constexpr FT_F26Dot6 DefaultEm64 = 11 * 64;

// Where a glyph may put ink, relative to the pen on the baseline (y up): a
// box that holds its coverage bitmap, with a pixel to spare on each side.
struct TInkBox {
  std::int32_t Left = 0;
  std::int32_t Right = 0;   // exclusive
  std::int32_t Top = 0;     // exclusive, above the baseline
  std::int32_t Bottom = 0;  // below: Bottom < Top
  std::int32_t Advance = -1;  // whole pixels; -1 in a table slot: not loaded yet

  // Whether the glyph at pen (PX, Baseline) may touch pixels of C.
  bool Shows(std::int64_t PX, std::int64_t Baseline, const TRect& C) const {
    return PX + Left < C.Right && PX + Right > C.Left && Baseline - Top < C.Bottom && Baseline - Bottom > C.Top;
  }
};

// A box no clip meets: for glyphs without ink (spaces, failed loads).
constexpr TInkBox NoInk{0, 0, -(1 << 30), 1 << 30, 0};

struct TGlyph {
  TInkBox Box = NoInk;
  FT_Face Face = nullptr;  // where the outline comes from
  FT_UInt Index = 0;
  bool Rendered = false;   // coverage made (possibly empty)
  std::int32_t Left = 0;     // bitmap left of the pen position
  std::int32_t Top = 0;      // bitmap top above the baseline
  std::int32_t Width = 0;
  std::int32_t Rows = 0;
  std::vector<std::uint8_t> Coverage;  // Rows x Width, 0..255
  // Per row, the columns [first, last + 1) that hold coverage (empty: 0, 0).
  std::vector<std::pair<std::int32_t, std::int32_t>> Spans;
};

// A byte's advance when it is ASCII with a loaded glyph; else so negative
// that a block holding it sums below 0 (a block's advances stay far below
// 2^26 each, as em sizes are capped).
constexpr std::int32_t UnknownAdvance = -(1 << 26);
constexpr std::array<std::int32_t, 256> MakeUnknownAdvances() {
  std::array<std::int32_t, 256> A{};
  for (std::int32_t& V : A) V = UnknownAdvance;
  return A;
}

struct TGlyphSet {
  FT_Face Face = nullptr;
  FT_Size Size = nullptr;
  bool SynthBold = false;
  bool SynthItalic = false;
  FT_Pos BoldStrength = 0;  // 26.6
  // How far any glyph's ink may reach left of its pen (pixels, >= 0): a pen
  // this far past a clip's right edge has nothing more to show there.
  std::int64_t LeftReach = 0;
  // ASCII advances and boxes side by side, so measuring and skipping long
  // ASCII runs is a table look-up per byte.
  std::array<TInkBox, 128> AsciiBox{};
  std::array<std::int32_t, 256> ByteAdvance = MakeUnknownAdvances();
  // The largest Box.Right among the ASCII glyphs loaded so far.
  std::int32_t AsciiRightMost = 0;
  std::array<TGlyph*, 128> Ascii{};
  std::unordered_map<char32_t, std::unique_ptr<TGlyph>> Glyphs;
  // Code points (past ASCII) that no face has: they all share the own
  // face's missing-glyph box, loaded and rasterised once.
  std::unordered_set<char32_t> Missing;
  std::unique_ptr<TGlyph> NotDef;
};

struct TFontKey {
  std::string Name;
  std::int32_t Height = 0;
  std::uint8_t BoldItalic = 0;
  std::uint8_t Pitch = 0;
  std::uint8_t Charset = 0;
  friend bool operator<(const TFontKey& A, const TFontKey& B) {
    return std::tie(A.Name, A.Height, A.BoldItalic, A.Pitch, A.Charset) <
           std::tie(B.Name, B.Height, B.BoldItalic, B.Pitch, B.Charset);
  }
};

struct TFontEntry {
  TGlyphSet* Set = nullptr;  // null when no face could be opened
  FcPattern* Pattern = nullptr;  // substituted request, for per-character fallback
  // Every character some installed face has (made on the first fallback
  // search): a character outside it needs no search.
  FcCharSet* Coverable = nullptr;
  bool CoverableMade = false;
  FT_F26Dot6 Em64 = DefaultEm64;
  TTextMetrics Metrics;
  TResolvedFont Info;
  // Line positions: top row below the baseline (negative = above) and thickness.
  std::int32_t UnderlineTop = 1;
  std::int32_t UnderlineThickness = 1;
  std::int32_t StrikeTop = -3;
  std::int32_t StrikeThickness = 1;
  ~TFontEntry() {
    if (Pattern != nullptr) FcPatternDestroy(Pattern);
    if (Coverable != nullptr) FcCharSetDestroy(Coverable);
  }
};

std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return R;
}

// The generic family to fall back on for a Windows family name.
const char* GenericFamily(const std::string& Name, TFontPitch Pitch) {
  if (Pitch == fpFixed) return "monospace";
  const std::string L = Lower(Name);
  static const char* const Mono[] = {"terminal", "fixedsys", "courier", "courier new", "lucida console",
                                     "consolas", "system fixed", "oem fixed"};
  static const char* const Serif[] = {"ms serif", "times new roman", "times", "georgia", "roman",
                                      "bookman old style", "garamond"};
  for (const char* M : Mono) {
    if (L == M) return "monospace";
  }
  for (const char* S : Serif) {
    if (L == S) return "serif";
  }
  return "sans-serif";
}

const FcChar8* Fc(const char* S) { return reinterpret_cast<const FcChar8*>(S); }

std::int32_t RoundToInt(double V) {
  if (!(V > INT32_MIN)) return INT32_MIN;
  if (!(V < INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(std::lround(V));
}

class TTextEngine {
public:
  TTextEngine() {
    if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    FConfig = FcInitLoadConfigAndFonts();
  }
  ~TTextEngine() {
    Clear();
    if (FLibrary != nullptr) FT_Done_FreeType(FLibrary);
    if (FConfig != nullptr) FcConfigDestroy(FConfig);
  }
  TTextEngine(const TTextEngine&) = delete;
  TTextEngine& operator=(const TTextEngine&) = delete;

  // Held by every entry point of this file for the whole call.
  std::mutex& Mutex() { return FMutex; }
  TTextWorkCounts Counts() const { return FCounts; }
  void NoteVisited(std::uint64_t N) { FCounts.GlyphsVisited += N; }

  void Clear() {
    ++FGeneration;
    FEntries.clear();
    FSets.clear();
    for (auto& [Key, Size] : FSizes) FT_Done_Size(Size);
    FSizes.clear();
    for (auto& [Key, Face] : FFaces) {
      if (Face != nullptr) FT_Done_Face(Face);
    }
    FFaces.clear();
    FGlyphBytes = 0;
  }

  // The entry of Font's attributes, from the font's slot when still valid.
  TFontEntry& Resolve(const TFont& Font) {
    const void*& Slot = TFontAccess::Resolved(Font);
    std::uint64_t& Generation = TFontAccess::Generation(Font);
    if (Slot != nullptr && Generation == FGeneration) {
      return *static_cast<TFontEntry*>(const_cast<void*>(Slot));
    }
    if (FGlyphBytes > MaxGlyphBytes || FEntries.size() >= MaxFontEntries || FSizes.size() >= MaxSizes) Clear();
    TFontKey Key{Font.Name(), Font.Height(),
                 static_cast<std::uint8_t>(Font.Style() & (FontStyle(fsBold) | FontStyle(fsItalic))),
                 static_cast<std::uint8_t>(Font.Pitch()), Font.Charset()};
    auto It = FEntries.find(Key);
    if (It == FEntries.end()) It = FEntries.emplace(Key, MakeEntry(Key)).first;
    Slot = It->second.get();
    Generation = FGeneration;
    return *It->second;
  }

  // The glyph of Code with its advance and ink box; coverage may be missing
  // (Covered makes it). Entry.Set must not be null.
  TGlyph& Glyph(TFontEntry& Entry, char32_t Code) {
    TGlyphSet* Set = Entry.Set;
    if (Code < 128) {
      if (TGlyph* G = Set->Ascii[Code]) return *G;
    } else {
      auto It = Set->Glyphs.find(Code);
      if (It != Set->Glyphs.end()) return *It->second;
      if (Set->Missing.count(Code) != 0) return *Set->NotDef;
    }
    FT_UInt Index = 0;
    FT_Face F = FaceFor(Entry, Code, Index);
    if (Code >= 128 && F == Set->Face && Index == 0) {
      if (!Set->NotDef) {
        Set->NotDef = MakeGlyph(Entry, F, 0);
        FGlyphBytes += sizeof(TGlyph);
        Set->LeftReach = std::max<std::int64_t>(Set->LeftReach, -static_cast<std::int64_t>(Set->NotDef->Box.Left));
      }
      Set->Missing.insert(Code);
      FGlyphBytes += 4 * sizeof(void*);
      return *Set->NotDef;
    }
    auto G = MakeGlyph(Entry, F, Index);
    TGlyph* Raw = G.get();
    FGlyphBytes += sizeof(TGlyph);
    Set->Glyphs[Code] = std::move(G);
    if (Code < 128) {
      Set->Ascii[Code] = Raw;
      Set->AsciiBox[Code] = Raw->Box;
      Set->ByteAdvance[Code] = Raw->Box.Advance;
      Set->AsciiRightMost = std::max(Set->AsciiRightMost, Raw->Box.Right);
    }
    // A fallback face may reach further than the own face's bounds.
    Set->LeftReach = std::max<std::int64_t>(Set->LeftReach, -static_cast<std::int64_t>(Raw->Box.Left));
    return *Raw;
  }

  // The glyph with its coverage, rasterised on first need.
  const TGlyph& Covered(TFontEntry& Entry, TGlyph& G) {
    if (!G.Rendered) {
      G.Rendered = true;
      Rasterise(Entry, G);
      FGlyphBytes += G.Coverage.size() + G.Spans.size() * sizeof(G.Spans[0]);
    }
    return G;
  }

private:
  FT_Face Face(const std::string& File, int Index) {
    const auto Key = std::make_pair(File, Index);
    auto It = FFaces.find(Key);
    if (It != FFaces.end()) return It->second;
    FT_Face F = nullptr;
    if (FLibrary == nullptr || FT_New_Face(FLibrary, File.c_str(), Index, &F) != 0) F = nullptr;
    if (F != nullptr && (!FT_IS_SCALABLE(F) || FT_Select_Charmap(F, FT_ENCODING_UNICODE) != 0)) {
      FT_Done_Face(F);
      F = nullptr;
    }
    FFaces.emplace(Key, F);
    return F;
  }

  FT_Size Size(FT_Face F, FT_F26Dot6 Em64) {
    const auto Key = std::make_pair(F, Em64);
    auto It = FSizes.find(Key);
    if (It != FSizes.end()) return It->second;
    FT_Size S = nullptr;
    if (FT_New_Size(F, &S) != 0) return nullptr;
    if (FT_Activate_Size(S) != 0 || FT_Set_Char_Size(F, 0, Em64, 72, 72) != 0) {
      FT_Done_Size(S);
      return nullptr;
    }
    FSizes.emplace(Key, S);
    return S;
  }

  TGlyphSet* Set(FT_Face F, FT_F26Dot6 Em64, bool Bold, bool Italic) {
    const auto Key = std::make_tuple(F, Em64, Bold, Italic);
    auto It = FSets.find(Key);
    if (It != FSets.end()) return It->second.get();
    FT_Size S = Size(F, Em64);
    if (S == nullptr) return nullptr;
    auto G = std::make_unique<TGlyphSet>();
    G->Face = F;
    G->Size = S;
    G->SynthBold = Bold;
    G->SynthItalic = Italic;
    // About 1/24 em, at least one pixel, as GDI's simulated bold widens by one.
    G->BoldStrength = std::max<FT_Pos>(64, (Em64 / 24 + 32) & ~63);
    // The face's bounding box, sheared and widened as the glyphs may be, and
    // never less than an em: fallback faces have boxes of their own.
    const double Scale = static_cast<double>(Em64) / 64.0 / (F->units_per_EM > 0 ? F->units_per_EM : 2048.0);
    double Reach = std::max<double>(0.0, -static_cast<double>(F->bbox.xMin) * Scale);
    if (Italic) Reach += 0.25 * std::max<double>(0.0, -static_cast<double>(F->bbox.yMin) * Scale);
    Reach = std::max(Reach, static_cast<double>(Em64) / 64.0);
    G->LeftReach = static_cast<std::int64_t>(std::ceil(Reach)) + (Bold ? G->BoldStrength / 64 + 1 : 0) + 2;
    return FSets.emplace(Key, std::move(G)).first->second.get();
  }

  // A pattern for the request, substituted as fontconfig's matching wants it.
  FcPattern* Pattern(const TFontKey& Key, double Em) {
    FcPattern* P = FcPatternCreate();
    if (P == nullptr) return nullptr;
    if (!Key.Name.empty()) FcPatternAddString(P, FC_FAMILY, Fc(Key.Name.c_str()));
    FcPatternAddString(P, FC_FAMILY, Fc(GenericFamily(Key.Name, static_cast<TFontPitch>(Key.Pitch))));
    FcPatternAddInteger(P, FC_WEIGHT, (Key.BoldItalic & FontStyle(fsBold)) ? FC_WEIGHT_BOLD : FC_WEIGHT_NORMAL);
    FcPatternAddInteger(P, FC_SLANT, (Key.BoldItalic & FontStyle(fsItalic)) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(P, FC_PIXEL_SIZE, Em);
    if (Key.Pitch == fpFixed) FcPatternAddInteger(P, FC_SPACING, FC_MONO);
    if (Key.Charset == RUSSIAN_CHARSET) FcPatternAddString(P, FC_LANG, Fc("ru"));
    FcPatternAddBool(P, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(FConfig, P, FcMatchPattern);
    FcDefaultSubstitute(P);
    return P;
  }

  // Opens the face of a matched pattern; null when it is no usable outline face.
  FT_Face MatchedFace(FcPattern* M) {
    FcChar8* File = nullptr;
    int Index = 0;
    FcBool Outline = FcTrue;
    if (FcPatternGetString(M, FC_FILE, 0, &File) != FcResultMatch || File == nullptr) return nullptr;
    FcPatternGetInteger(M, FC_INDEX, 0, &Index);
    FcPatternGetBool(M, FC_OUTLINE, 0, &Outline);
    if (!Outline) return nullptr;
    return Face(reinterpret_cast<const char*>(File), Index);
  }

  // The first usable face for Request: the best match, else the sorted list.
  FcPattern* MatchFace(FcPattern* Request, FT_Face& F) {
    F = nullptr;
    FcResult Result = FcResultNoMatch;
    if (FcPattern* M = FcFontMatch(FConfig, Request, &Result)) {
      F = MatchedFace(M);
      if (F != nullptr) return M;
      FcPatternDestroy(M);
    }
    FcFontSet* Sorted = FcFontSort(FConfig, Request, FcTrue, nullptr, &Result);
    FcPattern* Found = nullptr;
    if (Sorted != nullptr) {
      for (int I = 0; I < Sorted->nfont && Found == nullptr; ++I) {
        FcPattern* M = FcFontRenderPrepare(FConfig, Request, Sorted->fonts[I]);
        if (M == nullptr) continue;
        F = MatchedFace(M);
        if (F != nullptr) {
          Found = M;
        } else {
          FcPatternDestroy(M);
        }
      }
      FcFontSetDestroy(Sorted);
    }
    return Found;
  }

  std::unique_ptr<TFontEntry> MakeEntry(const TFontKey& Key) {
    auto E = std::make_unique<TFontEntry>();
    // Em size for negative heights (and the default); cell heights need the face.
    FT_F26Dot6 Em64 = DefaultEm64;
    if (Key.Height < 0) Em64 = static_cast<FT_F26Dot6>(-static_cast<std::int64_t>(Key.Height)) * 64;
    if (Key.Height > 0) Em64 = static_cast<FT_F26Dot6>(Key.Height) * 64;
    Em64 = std::clamp<FT_F26Dot6>(Em64, MinEm64, MaxEm64);
    E->Pattern = Pattern(Key, static_cast<double>(Em64) / 64.0);
    FT_Face F = nullptr;
    FcPattern* M = E->Pattern != nullptr ? MatchFace(E->Pattern, F) : nullptr;
    const bool WantBold = (Key.BoldItalic & FontStyle(fsBold)) != 0;
    const bool WantItalic = (Key.BoldItalic & FontStyle(fsItalic)) != 0;
    bool SynthBold = false;
    bool SynthItalic = false;
    if (M != nullptr) {
      int Weight = FC_WEIGHT_NORMAL;
      int Slant = FC_SLANT_ROMAN;
      FcBool Embolden = FcFalse;
      FcPatternGetInteger(M, FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(M, FC_SLANT, 0, &Slant);
      FcPatternGetBool(M, FC_EMBOLDEN, 0, &Embolden);
      // fontconfig's synthetic rules turn the slant of a roman face to oblique
      // (with a shear matrix) and set embolden; the face's own flags decide.
      const bool FaceBold = F != nullptr && (F->style_flags & FT_STYLE_FLAG_BOLD) != 0;
      const bool FaceItalic = F != nullptr && (F->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      SynthBold = WantBold && (Embolden || (!FaceBold && Weight < FC_WEIGHT_DEMIBOLD));
      SynthItalic = WantItalic && !FaceItalic && (Slant == FC_SLANT_ROMAN || Slant == FC_SLANT_OBLIQUE);
      FcChar8* File = nullptr;
      if (FcPatternGetString(M, FC_FILE, 0, &File) == FcResultMatch && File != nullptr) {
        E->Info.File = reinterpret_cast<const char*>(File);
      }
      FcPatternDestroy(M);
    }
    if (F == nullptr) {
      // No face at all: nothing is drawn, widths are 0, the height is a guess.
      E->Em64 = Em64;
      E->Info.File.clear();
      E->Info.PixelSize = static_cast<double>(Em64) / 64.0;
      E->Metrics.Height = RoundToInt(E->Info.PixelSize * 1.2);
      E->Metrics.Ascent = RoundToInt(E->Info.PixelSize);
      E->Metrics.Descent = E->Metrics.Height - E->Metrics.Ascent;
      E->Metrics.InternalLeading = E->Metrics.Height - E->Metrics.Ascent;
      return E;
    }

    // Vertical design metrics: the OS/2 Windows ascent and descent as GDI
    // uses them, else the face's ascender and descender.
    const double UnitsPerEm = F->units_per_EM > 0 ? F->units_per_EM : 2048.0;
    double Asc = F->ascender;
    double Desc = -static_cast<double>(F->descender);
    const auto* OS2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
    if (OS2 != nullptr && OS2->version != 0xFFFFu && OS2->usWinAscent + OS2->usWinDescent > 0) {
      Asc = OS2->usWinAscent;
      Desc = OS2->usWinDescent;
    }
    if (Asc + Desc <= 0) {
      Asc = UnitsPerEm * 0.8;
      Desc = UnitsPerEm * 0.2;
    }
    if (Key.Height > 0) {
      Em64 = static_cast<FT_F26Dot6>(std::llround(Key.Height * 64.0 * UnitsPerEm / (Asc + Desc)));
      Em64 = std::clamp<FT_F26Dot6>(Em64, MinEm64, MaxEm64);
    }
    const double Em = static_cast<double>(Em64) / 64.0;
    const double Scale = Em / UnitsPerEm;
    E->Em64 = Em64;
    E->Set = Set(F, Em64, SynthBold, SynthItalic);
    E->Metrics.Height = std::max(1, RoundToInt((Asc + Desc) * Scale));
    E->Metrics.Ascent = std::clamp(RoundToInt(Asc * Scale), 0, E->Metrics.Height);
    E->Metrics.Descent = E->Metrics.Height - E->Metrics.Ascent;
    E->Metrics.InternalLeading = std::max(0, E->Metrics.Height - RoundToInt(Em));
    E->Info.Family = F->family_name != nullptr ? F->family_name : "";
    E->Info.PixelSize = Em;
    E->Info.SyntheticBold = SynthBold;
    E->Info.SyntheticItalic = SynthItalic;

    // Underline: FreeType gives the centre of the stroke; kept inside the cell.
    const std::int32_t Descent = E->Metrics.Descent;
    E->UnderlineThickness = std::max(1, RoundToInt(F->underline_thickness * Scale));
    std::int32_t UTop = RoundToInt(-F->underline_position * Scale - E->UnderlineThickness / 2.0);
    UTop = std::min(UTop, Descent - E->UnderlineThickness);
    E->UnderlineTop = std::max(UTop, Descent > E->UnderlineThickness ? 1 : 0);
    // Strikeout: OS/2 gives the top of the stroke above the baseline.
    double StrikePos = UnitsPerEm * 0.26;
    double StrikeSize = F->underline_thickness > 0 ? F->underline_thickness : UnitsPerEm / 20.0;
    if (OS2 != nullptr && OS2->version != 0xFFFFu && OS2->yStrikeoutSize > 0) {
      StrikePos = OS2->yStrikeoutPosition;
      StrikeSize = OS2->yStrikeoutSize;
    }
    E->StrikeThickness = std::max(1, RoundToInt(StrikeSize * Scale));
    E->StrikeTop = -RoundToInt(StrikePos * Scale);
    return E;
  }

  // The face to draw Code from: the entry's own, else a fontconfig fallback
  // that has it; Index receives the glyph index (0 = the own face's .notdef).
  FT_Face FaceFor(TFontEntry& Entry, char32_t Code, FT_UInt& Index) {
    FT_Face Own = Entry.Set->Face;
    Index = FT_Get_Char_Index(Own, Code);
    if (Index != 0 || Entry.Pattern == nullptr || Code < 0x20 || Code == 0xFFFD) return Own;
    if (!Entry.CoverableMade) {
      Entry.CoverableMade = true;
      FcResult Result = FcResultNoMatch;
      if (FcFontSet* All = FcFontSort(FConfig, Entry.Pattern, FcTrue, &Entry.Coverable, &Result)) {
        FcFontSetDestroy(All);
      }
    }
    if (Entry.Coverable != nullptr && !FcCharSetHasChar(Entry.Coverable, Code)) return Own;
    ++FCounts.FallbackSearches;
    FcPattern* Request = FcPatternDuplicate(Entry.Pattern);
    FcCharSet* Chars = FcCharSetCreate();
    FT_Face Found = nullptr;
    if (Request != nullptr && Chars != nullptr && FcCharSetAddChar(Chars, Code)) {
      FcPatternDel(Request, FC_CHARSET);
      FcPatternAddCharSet(Request, FC_CHARSET, Chars);
      FcResult Result = FcResultNoMatch;
      if (FcPattern* M = FcFontMatch(FConfig, Request, &Result)) {
        FcCharSet* Has = nullptr;
        if (FcPatternGetCharSet(M, FC_CHARSET, 0, &Has) == FcResultMatch && Has != nullptr &&
            FcCharSetHasChar(Has, Code)) {
          Found = MatchedFace(M);
        }
        FcPatternDestroy(M);
      }
    }
    if (Chars != nullptr) FcCharSetDestroy(Chars);
    if (Request != nullptr) FcPatternDestroy(Request);
    if (Found != nullptr && Found != Own) {
      const FT_UInt I = FT_Get_Char_Index(Found, Code);
      if (I != 0) {
        Index = I;
        return Found;
      }
    }
    Index = 0;
    return Own;
  }

  // Loads G's outline into its face's slot, styled as the set wants it; the
  // styled advance goes to Advance. Null when it cannot be loaded.
  FT_GlyphSlot LoadStyled(TFontEntry& Entry, const TGlyph& G, FT_Pos& Advance) {
    TGlyphSet& S = *Entry.Set;
    FT_Face F = G.Face;
    FT_Size Sz = F == S.Face ? S.Size : Size(F, Entry.Em64);
    if (Sz == nullptr || FT_Activate_Size(Sz) != 0) return nullptr;
    const FT_Int32 Flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Glyph(F, G.Index, Flags) != 0) return nullptr;
    FT_GlyphSlot Slot = F->glyph;
    Advance = Slot->advance.x;
    if (Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (S.SynthItalic) {
        FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        FT_Outline_Transform(&Slot->outline, &Shear);
      }
      if (S.SynthBold) {
        FT_Outline_EmboldenXY(&Slot->outline, S.BoldStrength, 0);
        Advance += S.BoldStrength;
      }
    }
    return Slot;
  }

  // Advance and ink box, from the outline alone.
  std::unique_ptr<TGlyph> MakeGlyph(TFontEntry& Entry, FT_Face F, FT_UInt Index) {
    auto G = std::make_unique<TGlyph>();
    G->Face = F;
    G->Index = Index;
    FT_Pos Advance = 0;
    FT_GlyphSlot Slot = LoadStyled(Entry, *G, Advance);
    if (Slot == nullptr) {
      G->Rendered = true;  // nothing to draw, as a failed load always gave
      G->Box.Advance = 0;
      return G;
    }
    G->Box.Advance = static_cast<std::int32_t>((std::max<FT_Pos>(Advance, 0) + 32) >> 6);
    if (Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (Slot->outline.n_points > 0) {
        FT_BBox B;
        FT_Outline_Get_CBox(&Slot->outline, &B);
        // The rendered bitmap lies within the control box rounded outwards.
        G->Box.Left = static_cast<std::int32_t>(std::floor(static_cast<double>(B.xMin) / 64.0)) - 1;
        G->Box.Right = static_cast<std::int32_t>(std::ceil(static_cast<double>(B.xMax) / 64.0)) + 1;
        G->Box.Bottom = static_cast<std::int32_t>(std::floor(static_cast<double>(B.yMin) / 64.0)) - 1;
        G->Box.Top = static_cast<std::int32_t>(std::ceil(static_cast<double>(B.yMax) / 64.0)) + 1;
      }
    } else {
      // Not an outline: no box to trust, so it is rasterised when near a clip.
      G->Box.Left = -(1 << 20);
      G->Box.Right = 1 << 20;
      G->Box.Top = 1 << 20;
      G->Box.Bottom = -(1 << 20);
    }
    return G;
  }

  void Rasterise(TFontEntry& Entry, TGlyph& G) {
    FT_Pos Advance = 0;
    FT_GlyphSlot Slot = LoadStyled(Entry, G, Advance);
    if (Slot == nullptr) return;
    ++FCounts.Rasterised;
    if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) != 0) return;
    CopyBitmap(Slot, G);
    FCounts.CoverageBytes += G.Coverage.size();
  }

  void CopyBitmap(FT_GlyphSlot Slot, TGlyph& G) {
    FT_Bitmap Converted;
    FT_Bitmap_Init(&Converted);
    const FT_Bitmap* B = &Slot->bitmap;
    int Levels = 256;
    if (B->pixel_mode != FT_PIXEL_MODE_GRAY) {
      if (FT_Bitmap_Convert(FLibrary, B, &Converted, 1) != 0) {
        FT_Bitmap_Done(FLibrary, &Converted);
        return;
      }
      B = &Converted;
      Levels = Converted.num_grays > 1 ? Converted.num_grays : 2;
    } else if (B->num_grays > 1) {
      Levels = B->num_grays;
    }
    const int W = static_cast<int>(B->width);
    const int H = static_cast<int>(B->rows);
    if (W > 0 && H > 0 && B->buffer != nullptr) {
      G.Width = W;
      G.Rows = H;
      G.Left = Slot->bitmap_left;
      G.Top = Slot->bitmap_top;
      G.Coverage.resize(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
      const int Pitch = B->pitch;
      for (int Y = 0; Y < H; ++Y) {
        const int Row = Pitch >= 0 ? Y : H - 1 - Y;
        const unsigned char* Src = B->buffer + static_cast<std::ptrdiff_t>(Row) * std::abs(Pitch);
        std::uint8_t* Dst = G.Coverage.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(W);
        if (Levels == 256) {
          std::memcpy(Dst, Src, static_cast<std::size_t>(W));
        } else {
          for (int X = 0; X < W; ++X) Dst[X] = static_cast<std::uint8_t>(std::min(255, Src[X] * 255 / (Levels - 1)));
        }
      }
      G.Spans.resize(static_cast<std::size_t>(H));
      for (int Y = 0; Y < H; ++Y) {
        const std::uint8_t* Row = G.Coverage.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(W);
        int First = 0;
        int Last = W;
        while (First < W && Row[First] == 0) ++First;
        while (Last > First && Row[Last - 1] == 0) --Last;
        G.Spans[static_cast<std::size_t>(Y)] = First < Last ? std::make_pair(First, Last) : std::make_pair(0, 0);
      }
    }
    FT_Bitmap_Done(FLibrary, &Converted);
  }

  std::mutex FMutex;
  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  std::uint64_t FGeneration = 1;
  TTextWorkCounts FCounts;
  std::size_t FGlyphBytes = 0;
  std::map<std::pair<std::string, int>, FT_Face> FFaces;
  std::map<std::pair<FT_Face, FT_F26Dot6>, FT_Size> FSizes;
  std::map<std::tuple<FT_Face, FT_F26Dot6, bool, bool>, std::unique_ptr<TGlyphSet>> FSets;
  std::map<TFontKey, std::unique_ptr<TFontEntry>> FEntries;
};

TTextEngine& Engine() {
  static TTextEngine E;
  return E;
}

// Sum of the advances of the 16 bytes at P when all are ASCII with loaded
// glyphs; else negative.
inline std::int64_t AsciiBlockAdvance(const std::array<std::int32_t, 256>& Advance, const char* P) {
  const auto* B = reinterpret_cast<const unsigned char*>(P);
  std::int32_t Sum[4] = {0, 0, 0, 0};
  for (int I = 0; I < 16; I += 4) {
    Sum[0] += Advance[B[I]];
    Sum[1] += Advance[B[I + 1]];
    Sum[2] += Advance[B[I + 2]];
    Sum[3] += Advance[B[I + 3]];
  }
  return std::int64_t{Sum[0]} + Sum[1] + Sum[2] + Sum[3];
}

// Grows Ink to take in [L, R) x [T, B) (already clipped, not empty).
void Touch(TRect& Ink, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B) {
  if (Ink.Left >= Ink.Right) {
    Ink = Rect(static_cast<std::int32_t>(L), static_cast<std::int32_t>(T), static_cast<std::int32_t>(R),
               static_cast<std::int32_t>(B));
    return;
  }
  Ink.Left = std::min(Ink.Left, static_cast<std::int32_t>(L));
  Ink.Top = std::min(Ink.Top, static_cast<std::int32_t>(T));
  Ink.Right = std::max(Ink.Right, static_cast<std::int32_t>(R));
  Ink.Bottom = std::max(Ink.Bottom, static_cast<std::int32_t>(B));
}

// Fills the part of [L, R) x [T, B) inside Clip (already within the bitmap).
void FillSpan(TBitmap& Bitmap, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B, const TRect& Clip,
              std::uint32_t Pixel, TRect& Ink) {
  L = std::max<std::int64_t>(L, Clip.Left);
  T = std::max<std::int64_t>(T, Clip.Top);
  R = std::min<std::int64_t>(R, Clip.Right);
  B = std::min<std::int64_t>(B, Clip.Bottom);
  if (L >= R || T >= B) return;
  Touch(Ink, L, T, R, B);
  for (std::int64_t Y = T; Y < B; ++Y) {
    std::uint32_t* Row = Bitmap.ScanLine(static_cast<std::int32_t>(Y));
    FillPixels(Row + L, static_cast<std::size_t>(R - L), Pixel);
  }
}

}  // namespace

char32_t DecodeUTF8(std::string_view Text, std::size_t& Pos) {
  constexpr char32_t Replacement = 0xFFFD;
  if (Pos >= Text.size()) {
    Pos = Text.size();
    return Replacement;
  }
  const auto Lead = static_cast<unsigned char>(Text[Pos++]);
  if (Lead < 0x80) return Lead;
  int Need = 0;
  char32_t Code = 0;
  unsigned char Lo = 0x80;
  unsigned char Hi = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Need = 1;
    Code = Lead & 0x1Fu;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Need = 2;
    Code = Lead & 0x0Fu;
    if (Lead == 0xE0) Lo = 0xA0;  // no overlong forms
    if (Lead == 0xED) Hi = 0x9F;  // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Need = 3;
    Code = Lead & 0x07u;
    if (Lead == 0xF0) Lo = 0x90;  // no overlong forms
    if (Lead == 0xF4) Hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return Replacement;
  }
  for (int I = 0; I < Need; ++I) {
    if (Pos >= Text.size()) return Replacement;
    const auto Byte = static_cast<unsigned char>(Text[Pos]);
    if (Byte < Lo || Byte > Hi) return Replacement;  // the byte starts the next unit
    Code = (Code << 6) | (Byte & 0x3Fu);
    ++Pos;
    Lo = 0x80;
    Hi = 0xBF;
  }
  return Code;
}

TTextMetrics GetTextMetrics(const TFont& Font) {
  TTextEngine& E = Engine();
  const std::lock_guard<std::mutex> Lock(E.Mutex());
  return E.Resolve(Font).Metrics;
}

TResolvedFont ResolveFont(const TFont& Font) {
  TTextEngine& E = Engine();
  const std::lock_guard<std::mutex> Lock(E.Mutex());
  return E.Resolve(Font).Info;
}

std::int32_t MeasureText(const TFont& Font, std::string_view Text) {
  TTextEngine& E = Engine();
  const std::lock_guard<std::mutex> Lock(E.Mutex());
  TFontEntry& Entry = E.Resolve(Font);
  if (Entry.Set == nullptr) return 0;
  const std::array<std::int32_t, 256>& Ascii = Entry.Set->ByteAdvance;
  std::int64_t Width = 0;
  for (std::size_t Pos = 0; Pos < Text.size();) {
    // Advances only: nothing is rasterised to measure. Long ASCII runs go
    // sixteen bytes at a time.
    if (Text.size() - Pos >= 16) {
      const std::int64_t Block = AsciiBlockAdvance(Ascii, Text.data() + Pos);
      if (Block >= 0) {
        Width += Block;
        Pos += 16;
        continue;
      }
    }
    const auto Byte = static_cast<unsigned char>(Text[Pos]);
    if (Ascii[Byte] >= 0) {
      Width += Ascii[Byte];
      ++Pos;
      continue;
    }
    Width += E.Glyph(Entry, DecodeUTF8(Text, Pos)).Box.Advance;
  }
  return SaturateInt32(Width);
}

TRect RenderText(TBitmap& Bitmap, const TFont& Font, std::int64_t X, std::int64_t Y, std::string_view Text,
                 const TRect& Clip, bool FourAtATime) {
  TRect Ink;
  TRect C;
  C.Left = std::max<std::int32_t>(Clip.Left, 0);
  C.Top = std::max<std::int32_t>(Clip.Top, 0);
  C.Right = std::min<std::int32_t>(Clip.Right, Bitmap.Width());
  C.Bottom = std::min<std::int32_t>(Clip.Bottom, Bitmap.Height());
  if (C.Left >= C.Right || C.Top >= C.Bottom || Text.empty()) return Ink;

  TTextEngine& E = Engine();
  const std::lock_guard<std::mutex> Lock(E.Mutex());
  TFontEntry& Entry = E.Resolve(Font);
  const std::uint32_t Color = ColorToPixel(Font.Color());
  const std::int64_t Baseline = Y + Entry.Metrics.Ascent;
  std::int64_t Pen = X;
  std::uint64_t Visited = 0;
  if (TGlyphSet* Set = Entry.Set) {
    const std::array<TInkBox, 128>& Ascii = Set->AsciiBox;
    for (std::size_t Pos = 0; Pos < Text.size();) {
      // Far left of the clip (a right-aligned long text), whole blocks of
      // loaded ASCII glyphs go by their advances: none of them reaches
      // further right of its pen than the rightmost such glyph.
      if (Text.size() - Pos >= 16 && Pen + Set->AsciiRightMost < C.Left) {
        const std::int64_t Block = AsciiBlockAdvance(Set->ByteAdvance, Text.data() + Pos);
        if (Block >= 0 && Pen + Block + Set->AsciiRightMost <= C.Left) {
          Pen += Block;
          Pos += 16;
          continue;
        }
      }
      // Past the clip's right edge by more than any glyph reaches back, the
      // rest shows nothing; the pen is then past the edge, so underline and
      // strikeout (clipped there) come out as for the whole text.
      if (Pen - Set->LeftReach >= C.Right) break;
      const auto Byte = static_cast<unsigned char>(Text[Pos]);
      if (Byte < 0x80 && Ascii[Byte].Advance >= 0 && !Ascii[Byte].Shows(Pen, Baseline, C)) {
        Pen += Ascii[Byte].Advance;
        ++Pos;
        continue;
      }
      TGlyph& Loaded = E.Glyph(Entry, DecodeUTF8(Text, Pos));
      const std::int64_t GlyphPen = Pen;
      Pen += Loaded.Box.Advance;
      if (!Loaded.Box.Shows(GlyphPen, Baseline, C)) continue;
      ++Visited;
      const TGlyph& G = E.Covered(Entry, Loaded);
      if (G.Width <= 0) continue;
      const std::int64_t GX = GlyphPen + G.Left;
      const std::int64_t GY = Baseline - G.Top;
      const std::int64_t X0 = std::max<std::int64_t>(GX, C.Left);
      const std::int64_t X1 = std::min<std::int64_t>(GX + G.Width, C.Right);
      const std::int64_t Y0 = std::max<std::int64_t>(GY, C.Top);
      const std::int64_t Y1 = std::min<std::int64_t>(GY + G.Rows, C.Bottom);
      // The glyph's ink: the rows and columns it blended, one Touch a glyph.
      std::int64_t InkFrom = INT64_MAX, InkTo = INT64_MIN, InkTop = -1, InkBottom = -1;
      for (std::int64_t PY = Y0; PY < Y1; ++PY) {
        // Only the covered columns of the row, inside the clip (glyph-relative).
        const auto Row = static_cast<std::size_t>(PY - GY);
        const auto [First, Last] = G.Spans[Row];
        const std::int64_t From = std::max<std::int64_t>(X0 - GX, First);
        const std::int64_t To = std::min<std::int64_t>(X1 - GX, Last);
        if (From >= To) continue;
        InkFrom = std::min(InkFrom, From);
        InkTo = std::max(InkTo, To);
        if (InkTop < 0) InkTop = PY;
        InkBottom = PY + 1;
        const std::uint8_t* Src = G.Coverage.data() + Row * static_cast<std::size_t>(G.Width) + From;
        std::uint32_t* Dst = Bitmap.ScanLine(static_cast<std::int32_t>(PY)) + (GX + From);
        if (FourAtATime) {
          BlendRow(Dst, Src, To - From, Color);
        } else {
          detail::BlendRowPlain(Dst, Src, To - From, Color);
        }
      }
      if (InkTop >= 0) Touch(Ink, GX + InkFrom, InkTop, GX + InkTo, InkBottom);
    }
  }
  E.NoteVisited(Visited);
  const TFontStyles Style = Font.Style();
  if (Style & FontStyle(fsUnderline)) {
    const std::int64_t T = Baseline + Entry.UnderlineTop;
    FillSpan(Bitmap, X, T, Pen, T + Entry.UnderlineThickness, C, Color, Ink);
  }
  if (Style & FontStyle(fsStrikeOut)) {
    const std::int64_t T = Baseline + Entry.StrikeTop;
    FillSpan(Bitmap, X, T, Pen, T + Entry.StrikeThickness, C, Color, Ink);
  }
  return Ink;
}

std::uint64_t GlyphRasterizationCount() { return TextWorkCounts().Rasterised; }

TTextWorkCounts TextWorkCounts() {
  TTextEngine& E = Engine();
  const std::lock_guard<std::mutex> Lock(E.Mutex());
  return E.Counts();
}

void ClearTextCaches() {
  TTextEngine& E = Engine();
  const std::lock_guard<std::mutex> Lock(E.Mutex());
  E.Clear();
}

}  // namespace quorvadel
