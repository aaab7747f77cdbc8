#pragma once
// The definition file (DEF) that ties a character's files together, as the DEF page edits
// it, and the two other definition kinds of the engine (stages, storyboards) that name a
// sprite archive. Values are the file's bytes: names written in Shift-JIS or Windows-1252
// come back unchanged.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TINIStream;

struct TDefinition {
  // [Info]
  QByteArray Name;
  QByteArray DisplayName;
  QByteArray Date;
  QByteArray MugenVersion;
  QByteArray Author;
  QByteArray PalDefaults = "1,2,3,4,5";
  // [Files], relative to the definition's folder; either slash separates folders.
  QByteArray Sprite;
  QByteArray Sound;
  QByteArray Anim;
  QByteArray Cmd;
  QByteArray Cns;
  QByteArray St;
  QByteArray StCommon;
  QList<QByteArray> Palettes;     // pal1 ... pal12, the present ones in order
  QList<QByteArray> ExtraStates;  // st1 ... st12, likewise
  // [Arcade]
  QByteArray IntroStoryboard;
  QByteArray EndingStoryboard;

  bool operator==(const TDefinition&) const = default;
};

// The versions the DEF page offers, and the one a new definition starts with.
extern const char* const kMugenVersions[9];
inline constexpr char kNewMugenVersion[] = "04,14,2001";

enum class TDefinitionKind { Character, Stage, Storyboard };

// A new character: empty fields, today's date, the new version, palettes 1-5 by default.
TDefinition NewDefinition(const QDate& today = QDate::currentDate());
TDefinitionKind DefinitionKindOf(const TINIStream& ini);
// The fields of a character definition; absent keys give the defaults of NewDefinition
// (today's date for the date).
TDefinition ReadDefinition(const TINIStream& ini, const QDate& today = QDate::currentDate());
// The fields exactly as the file holds them: every absent key gives an empty field (no
// date, no palette order), so a definition opened by itself shows, and saves back, nothing
// it did not say.
TDefinition ReadDefinitionAsWritten(const TINIStream& ini);
// Writes the fields into the file, changing only what changed: a definition saved without
// change comes back byte for byte. A changed value takes the old one's place in its line,
// which keeps its blanks, its comment and its padding as far as the value leaves room; a
// missing key is added at the end of its section (before the blank lines and comments that
// lead to the next one), a missing section at the end of the file. The palette list's K
// lines are pal1 ... palK: lines that stay are not touched, new ones follow the last
// palette line, the ones numbered above K (up to 12) are removed; extra states likewise.
// A missing or empty file gets every key. Throws std::runtime_error when the file cannot
// be written.
void WriteDefinition(const QString& path, const TDefinition& def);
// What WriteDefinition writes over a file that holds `written` (empty: a new file).
QByteArray DefinitionBytes(const QByteArray& written, const TDefinition& def);

// The sprite archive a stage or storyboard definition names, relative to its folder (the
// stage's leading "stages/" removed, as stages name it from the engine's folder); empty
// when it names none.
QByteArray StageSpriteField(const TINIStream& ini);
QByteArray StoryboardSpriteField(const TINIStream& ini);

// A file field resolved against the definition's folder, with either slash and letter case
// that differs from the disk's (characters made on Windows name files loosely). Empty when
// the field is empty or names no file. A name with bytes past ASCII (Shift-JIS or
// Windows-1252, as the author's system wrote it) finds the file named in UTF-8 on disk.
QString ResolveDefinitionField(const QString& definitionFolder, const QByteArray& field);

// Whether `folder` holds a file named by the field's very bytes (letter case aside) where
// those bytes are no UTF-8: a file unpacked with its Shift-JIS or Windows-1252 name kept
// as it was. This system opens files by UTF-8 names only, so ResolveDefinitionField cannot
// give it; this tells "present under a name to convert" from "missing".
bool HasFileNamedInLegacyBytes(const QString& folder, const QByteArray& field);

// Whether a file a text in `folder` names lies outside that folder: the name is absolute or
// its ".." lead out, or the file it resolves to (`resolved`, empty when none) is reached
// through a link that leads out. Texts that build archives read only their own folder
// unless the author allows more.
bool NameLeavesFolder(const QString& folder, const QByteArray& name, const QString& resolved);

// What opening a character opens besides its definition, each file resolved against the
// definition's folder (empty when its field names no file).
struct TCharacterFiles {
  QString Sprites, Animation, Sounds, Commands;
  // The constants, the states unless the same field, the common states unless the same as
  // either, then the extra state files; fields that name no file are left out.
  QStringList Scripts;
  // The palettes in order, each file once.
  QStringList Palettes;
};
TCharacterFiles CharacterFiles(const TDefinition& def, const QString& definitionFolder);
