#pragma once

class Network;

// The network module, quelp-network.so: the HTTP(S) client and the WebSocket listener over Qt's
// network libraries (with what they bring: Kerberos, libproxy, the resolver), built apart from
// the program and loaded once the tray icon is up, when the browser port opens. It exports one
// function, which makes the network; the number in its name changes with Network, HTTPClient
// and WebSocketListener, so that a module of another build is refused rather than called. It
// lies where ProgramModule says.
namespace NetworkModule {

inline constexpr char fileName[] = "quelp-network.so";
inline constexpr char entryName[] = "quelpMakeNetwork1";
// Callable on any thread.
using Entry = Network *(*)();

} // namespace NetworkModule
