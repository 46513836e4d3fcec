#pragma once

class QLabel;

// Marks a label as a heading for assistive tools: they read it with the heading role (and its
// text as its name), so a screen reader can list and jump between a window's sections.
namespace HeadingRole {

// Call before the label is first shown: assistive tools keep the role they first read.
void mark(QLabel *label);
bool marked(const QLabel *label);

} // namespace HeadingRole
