#pragma once

class QLabel;

// Headings for assistive tools: a label marked here is announced with the heading role (over
// AT-SPI "heading"), named by its text, so a screen reader can jump from heading to heading.
namespace AccessibleHeading {

// Marks `label` as a heading. Call before the label is first shown to assistive tools.
void mark(QLabel *label);
// Whether `label` was marked.
bool marked(const QLabel *label);

} // namespace AccessibleHeading
