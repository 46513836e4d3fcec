#pragma once

#include <QString>

class QLabel;
class QWidget;
class WBButton;

// What the phone test and the test alert check share: the large "send a test" button and the
// quiet result line under it.
namespace TestSendParts {
WBButton *sendButton(const QString &label, const QString &hint, QWidget *parent);
QLabel *resultLine(QWidget *parent);
} // namespace TestSendParts
