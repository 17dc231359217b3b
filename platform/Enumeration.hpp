/// \file
/// Whether a value of one of the library's enumerations is one of its
/// enumerators. An integer cast to the enumeration (a host's number, a
/// combo box index) may be none: the setters taking one ignore it and keep
/// what they had, as the panel ignores what it cannot draw.
///
/// Each such enumeration runs from 0 and names its last enumerator beside
/// its declaration, where argument-dependent lookup finds it:
///
///     constexpr TDrawType LastEnumerator(TDrawType) { return dtPoints; }
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

namespace quorvadel {

/// An enumeration with an unsigned underlying type that names its last
/// enumerator.
template <class TEnum>
concept Enumerated = std::is_enum_v<TEnum> && std::is_unsigned_v<std::underlying_type_t<TEnum>> &&
                     requires(TEnum Value) {
                       { LastEnumerator(Value) } -> std::same_as<TEnum>;
                     };

/// The number of enumerators, 0 to the last.
template <Enumerated TEnum>
constexpr std::size_t EnumeratorCount() {
  return static_cast<std::size_t>(LastEnumerator(TEnum{})) + 1;
}

/// Whether Value is one of the enumerators.
template <Enumerated TEnum>
constexpr bool IsEnumerator(TEnum Value) {
  return static_cast<std::size_t>(Value) < EnumeratorCount<TEnum>();
}

}  // namespace quorvadel
