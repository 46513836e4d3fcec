#pragma once

// The user's answer to the warning about a private paste.
enum class WarningChoice {
    anyway,   // paste the clipboard as it is
    redacted, // paste it with the private parts hidden
    cancel    // paste nothing
};
