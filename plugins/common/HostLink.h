#pragma once
// What the program and its tool libraries share across the library boundary: the host
// application record handed to a tool, and the three functions every tool exports.
//
// The record has C layout and starts with its size, so a later program can add fields at
// the end and an older tool still reads the fields it knows. Tools read it by offset:
//
//   offset 64-bit / 32-bit   field             size 64-bit / 32-bit
//    0 /  0                  Size              4 / 4
//    4 /  4                  Version           4 / 4
//    8 /  8                  MainWindow        8 / 4
//   16 / 12                  ExecutablePath    8 / 4
//   24 / 16                  ProcessMessages   8 / 4
//   32 / 20                  FontName          8 / 4
//   40 / 24                  Owner             8 / 4
//   48 / 28                  (record size)
#include <cstdint>

extern "C" {

struct THostApplication {
  std::uint32_t Size;     // sizeof(THostApplication) as the host built it
  std::uint32_t Version;  // kHostLinkVersion of the host
  // The main window (a QWidget*) that tools post their commands to; null when the tool was
  // started from the command line without one.
  void* MainWindow;
  // The host executable's path, UTF-8; its folder holds Languages/, and Temp/ and Config.mvc
  // are in the user folder that goes with it (UserDirFor).
  const char* ExecutablePath;
  // Processes every pending event of the GUI thread (the host runs posted commands here).
  void (*ProcessMessages)();
  // The main window's font family, UTF-8 (empty when there is no main window).
  const char* FontName;
  // The widget (a QWidget*) that owns the tool's windows; may be null.
  void* Owner;
};

// The three exports of a tool library.
using TGetPluginType = std::uint8_t (*)();
using TGetPluginName = const char* (*)();
using TPluginExec = std::uint8_t (*)(THostApplication*);
}

inline constexpr std::uint32_t kHostLinkVersion = 1;

// Marks a tool library's exports; everything else in a tool stays hidden.
#define MV_TOOL_EXPORT extern "C" __attribute__((visibility("default")))
