#pragma once
// The shell holds merchant keys and the signing salt in memory: its process is kept from other programs.

namespace selvaro {

// No core file is written, and no other program (a debugger, a crash reporter) may attach to the process or read
// its memory. Call first thing in main, before any secret is read. True when both took effect.
bool keepMemoryPrivate();

}  // namespace selvaro
