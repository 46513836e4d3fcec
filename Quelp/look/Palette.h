#pragma once

#include <QColor>
#include <QPalette>

class QWidget;
struct Look;

// The colours of a look: the light or dark desktop appearance, stronger under high contrast,
// with the accent fill as the highlight. Views take colours from here or from the palette the
// root sets, never their own.
namespace Palette {

QPalette forLook(const Look &look);
QColor windowBackground(const Look &look);
QColor primaryText(const Look &look);
// De-emphasised text; the primary colour under high contrast.
QColor secondaryText(const Look &look);
// The primary colour at an opacity (the faint fills and outlines of cards and surfaces).
QColor primaryAt(const Look &look, double opacity);
// The warning orange of the notes.
QColor orange(const Look &look);

// The look of the root a widget is in; the defaults outside any root.
Look lookOf(const QWidget *widget);

} // namespace Palette
