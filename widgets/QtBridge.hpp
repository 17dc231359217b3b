/// \file
/// The engine's value types as Qt's, and the panel's published properties
/// with Qt values: colours (TColor is 0x00BBGGRR, system colours in the top
/// byte), fonts and texts (UTF-8 std::string). The engine itself stays free
/// of Qt; these convert at the edge.
///
/// Contents
///   1. Colours (QtColor.cpp)
///   2. Fonts and texts (QtBridge.cpp)
///   3. A panel's published properties from Qt values (QtBridge.cpp)
#pragma once

#include <QColor>
#include <QList>
#include <QFont>
#include <QString>

#include <string>

#include "chart/Scope.hpp"
#include "platform/Font.hpp"

namespace quorvadel {

// ============================================================= colours

/// \name Colours
/// A colour as Qt takes it (system colours resolved), and back; the alpha of
/// a QColor is dropped.
///@{
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);
///@}

// ====================================================== fonts and texts

/// Family, size, bold, italic, underline and strike-out. A negative Height
/// (character height) becomes a point size at TFont::PixelsPerInch, so
/// FromQFont gives the same Height back; a positive Height (cell height)
/// becomes a pixel size.
QFont ToQFont(const TFont& Font);
/// Font with the family, size and styles of Value, in one change (one
/// redraw of a panel using it). A QFont has no colour, character set or
/// pitch request: those stay as Font had them, except that a fixed-pitch
/// QFont asks for a fixed pitch.
void AssignQFont(TFont& Font, const QFont& Value);

/// \name Texts
/// UTF-8 both ways.
///@{
inline QString ToQString(const std::string& Text) { return QString::fromStdString(Text); }
inline std::string FromQString(const QString& Text) { return Text.toStdString(); }
///@}

// ================================ a panel's properties from Qt values

/// \name Texts and colours of a panel
/// Each calls the panel's setter of that name (FSetCaption, ...), with its
/// redraw and margin rules.
///@{
void SetCaption(TIndicator& Panel, const QString& Value);
void SetUnitsX(TIndicator& Panel, const QString& Value);
void SetUnitsY(TIndicator& Panel, const QString& Value);
void SetBackground(TIndicator& Panel, const QColor& Value);
void SetGraphicColor(TIndicator& Panel, const QColor& Value);
void SetMarkColor(TIndicator& Panel, const QColor& Value);
void SetAxisColor(TIndicator& Panel, const QColor& Value);
void SetGridColor(TIndicator& Panel, const QColor& Value);
///@}
/// \name Fonts of a panel
/// The caption's and the marks' font, and the grid labels' font, set in one
/// change. An invalid Color (the default) keeps the font's colour.
///@{
void SetFont(TIndicator& Panel, const QFont& Value, const QColor& Color = QColor());
void SetGridFont(TIndicator& Panel, const QFont& Value, const QColor& Color = QColor());
///@}
/// TIndicator::AddMark: a mark line at Position with Text beside it.
void AddMark(TIndicator& Panel, double Position, const QString& Text);
/// An extra polyline's colour.
void SetColor(TGraphPline& Pline, const QColor& Value);
/// \name Channels
/// A channel's colour and name (TIndicator::SetChannelColor, SetChannelName),
/// and a new channel (AddChannel, which returns its index). They raise as
/// those do: Exception for a channel out of range or past MaxChannels.
///@{
void SetChannelColor(TIndicator& Panel, std::int32_t Channel, const QColor& Value);
void SetChannelName(TIndicator& Panel, std::int32_t Channel, const QString& Value);
std::int32_t AddChannel(TIndicator& Panel, const QString& Name, const QColor& Color);
///@}
/// One sample of every channel (TIndicator::AddSample): Values must hold one
/// value per channel, or Exception is raised before anything changes.
void AddSample(TIndicator& Panel, double X, const QList<double>& Values);

}  // namespace quorvadel
