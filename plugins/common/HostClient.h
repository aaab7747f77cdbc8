#pragma once
// A tool's side of the command protocol: the host record it was given, the program folder it
// runs in, its texts in the user's language, and one function per question it can ask the
// program. Every question degrades to a neutral answer (0, an empty picture, an empty list,
// an unchanged record) when there is no main window or no answer.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>

#include "plugins/common/HostLink.h"

// Remembers the host record (may be null: the tool runs alone).
void InitHostLink(THostApplication* host);
THostApplication* HostLink();

// Remembers the host record while a tool's window runs; the record is the caller's, so it is
// forgotten when the scope ends.
class THostLinkScope {
 public:
  explicit THostLinkScope(THostApplication* host) { InitHostLink(host); }
  ~THostLinkScope() { InitHostLink(nullptr); }
  THostLinkScope(const THostLinkScope&) = delete;
  THostLinkScope& operator=(const THostLinkScope&) = delete;
};

// The widget the host wants tool windows owned by; null without one (or from a host whose
// record is too old to carry it).
void* HostOwner(const THostApplication* host);

// The folder of the host program (the running executable's when no host was given), the
// folder where that program writes (UserDirFor: the same folder while it is writable), and
// the latter's Temp/ folder with a closing slash.
QString HostFolder();
QString HostUserFolder();
QString TempFolder();

// The language file the user folder's Config.mvc names (section Main, key Language) in the
// host folder's Languages/ folder; empty when there is none.
QString ToolLanguageFile();
// The text of `key` in that file, or `fallback` when the file or the key is missing.
QString ToolText(const QString& key, const QString& fallback);
// The tool's display name for GetPluginName: kept alive until the next call.
const char* ToolDisplayName(const char* key, const char* fallback);
// The main window's font family ("" without a host).
QString HostFontName();

// What the program answers about a frame (QueryFrame), in exchange-line order.
struct TFrameInfo {
  qint16 Group = 0;
  qint16 Image = 0;
  qint16 XOffset = 0;
  qint16 YOffset = 0;
  qint16 Time = 0;
  QString Flip;
  QString Trans;
  bool LoopStart = false;
  qint16 Clsn1Count = 0;
  qint16 Clsn2Count = 0;
  qint16 DefaultClsn1Count = 0;
  qint16 DefaultClsn2Count = 0;
};

// Field `selector` of sprite `index` (8, Part of the sprite field table: 2 group, 3 image,
// 4/5 axes, 7 same palette, 8 link, 9 has data, 10 count).
int QuerySpriteField(qint16 index, quint8 selector);
// The sprite's picture as the program shows it; empty when there is no answer.
QImage FetchSpriteBitmap(qint16 index);
int QueryCurrentSprite();
// The index of the sprite with these numbers, -1 when there is none (0 without a host).
int FindSpriteIndex(qint16 group, qint16 image);
// Field `selector` of the action numbered `number` (0 comments, 1 name, 2 number, 3 frame
// count) into `text`, every line followed by CR LF; `text` unchanged without an answer.
void QueryActionField(qint16 number, quint8 selector, QString& text);
// Frame `frame` of the action numbered `number` into `info`; a missing or unreadable line
// leaves that field and the ones after it as they were.
void QueryFrame(qint16 number, qint16 frame, TFrameInfo& info);
QStringList QueryActionNumbers();
// Inserts `text` at the caret of editor `editor` (0 CMD, 1 script, 2 notepad). Posted without
// waiting: the program inserts it when its event loop next runs.
void SendText(quint8 editor, const QString& text);

// The three functions the program looks up in a tool library: its menu kind (0 Tools menu, 1 CMD,
// 2 CNS/ST, 3 Notepad), its display name (the language key, or `fallback` without one) and its
// run, `run(THostApplication*)` answering whether the tool ended with OK. Nothing may unwind
// into the program's own frames across the library boundary.
#define MV_TOOL_EXPORTS(kind, nameKey, fallback, run)              \
  MV_TOOL_EXPORT std::uint8_t GetPluginType() {                    \
    return kind;                                                   \
  }                                                                \
  MV_TOOL_EXPORT const char* GetPluginName() {                     \
    return ToolDisplayName(nameKey, fallback);                     \
  }                                                                \
  MV_TOOL_EXPORT std::uint8_t PluginExec(THostApplication* host) { \
    try {                                                          \
      return run(host) ? 1 : 0;                                    \
    } catch (...) {                                                \
      return 0;                                                    \
    }                                                              \
  }
