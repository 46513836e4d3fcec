#pragma once

#include <QString>
#include <QStringView>

namespace TextTrim {

// Trims spaces and tabs only, at both ends: line breaks and other white space stay part of the
// text (a header value, a blank's name, a search typed with a line break).
QString spacesAndTabs(QStringView text);

} // namespace TextTrim
