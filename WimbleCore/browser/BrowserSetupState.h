#pragma once

#include <QString>

// The state of one browser's add-on connection, in this order.
enum class BrowserSetupState { notConnected, needsSiteAccess, connected };

// The case name, as the status report writes it.
QString rawValue(BrowserSetupState state);
