#pragma once

// The frog art among the resources (the tray heads and the mascot pictures). Called once
// before anything reads them, the alert centre's attachments included; safe to call again.
namespace FrogArt {
void initResources();
}
