// A tool library for the protocol tests, built like the real tools: it asks the program
// what a tool can ask, through the client side of the protocol, and writes the answers to
// Temp/probe.txt for the test to compare with the documents.
#include <QFile>
#include <QImage>
#include <QStringList>

#include "plugins/common/HostClient.h"
#include "plugins/common/ToolCommands.h"

#ifndef PROBE_KIND
#define PROBE_KIND 0
#endif

#ifndef PROBE_WITHOUT_KIND
MV_TOOL_EXPORT std::uint8_t GetPluginType() {
  return PROBE_KIND;
}
#endif

MV_TOOL_EXPORT const char* GetPluginName() {
  return "Probe";
}

MV_TOOL_EXPORT std::uint8_t PluginExec(THostApplication* host) {
  InitHostLink(host);
  QStringList answers;
  answers << QStringLiteral("kind %1").arg(PROBE_KIND);
  answers << QStringLiteral("window %1").arg(host && host->MainWindow ? 1 : 0);
  answers << QStringLiteral("sprites %1").arg(QuerySpriteField(0, 10));
  answers << QStringLiteral("group %1").arg(QuerySpriteField(0, 2));
  answers << QStringLiteral("has data %1").arg(QuerySpriteField(0, 9));
  answers << QStringLiteral("linked has data %1").arg(QuerySpriteField(1, 9));
  answers << QStringLiteral("find 9000,0 %1").arg(FindSpriteIndex(9000, 0));
  answers << QStringLiteral("find 4321,7 %1").arg(FindSpriteIndex(4321, 7));
  answers << QStringLiteral("current %1").arg(QueryCurrentSprite());
  const QImage picture = FetchSpriteBitmap(0);
  answers << QStringLiteral("picture %1x%2").arg(picture.width()).arg(picture.height());
  answers << QStringLiteral("actions %1").arg(QueryActionNumbers().join(u','));
  QString name = QStringLiteral("unchanged");
  QueryActionField(0, 1, name);
  answers << QStringLiteral("name %1").arg(name.trimmed());
  TFrameInfo frame;
  QueryFrame(0, 0, frame);
  answers
      << QStringLiteral("frame %1,%2 time %3").arg(frame.Group).arg(frame.Image).arg(frame.Time);
  TFrameInfo beyond;
  beyond.Group = 77;
  QueryFrame(0, 999, beyond);
  answers << QStringLiteral("beyond %1").arg(beyond.Group);
  QFile out(TempFolder() + QStringLiteral("probe.txt"));
  if (out.open(QIODevice::WriteOnly)) out.write(answers.join(u'\n').toUtf8() + '\n');
  // Posted without waiting: the program inserts it once this returns.
  SendText(kEditorCommands, QStringLiteral("; probe one\n; probe two\n; probe three\n"));
  return 1;
}
