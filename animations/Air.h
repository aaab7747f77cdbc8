#pragma once
// The animation script (AIR) and its actions, frames and collision boxes.
//
// An AIR file is line-oriented 8-bit text:
//
//   ; comment lines above an action are kept with it
//   ;Name                          <- the line right above the header names the action
//   [Begin Action 200]             <- must start in column 1; the number follows column 13
//   Clsn2Default: 1                <- default body boxes, from the next frame on
//     Clsn2[0] = -13, 0, 16, -79
//   Clsn1: 1                       <- attack boxes of the next frame only
//     Clsn1[0] = 10, -60, 40, -50
//   Loopstart                      <- playback loops back to the next frame
//   200,1, 0,0, 5,H, A             <- group, image, x, y, ticks, flip, transparency
//
// Reading is forgiving: each line is recognised by the keywords it holds (letter case of
// ASCII letters ignored, everything after ";" dropped), and lines that say nothing we know
// are skipped without a word.
//
// Saving keeps the author's text: an action whose content is still what was read from the
// file goes back as the very bytes it was read from (its comment block and name line,
// header, frames, and the blank lines and comments after it up to the next action's
// comment block), and so do the text before the first action and after the last. Edited
// and new actions take the fixed layout shown above (CR LF line ends), keeping the
// comments at the end of their header and frame lines. An edited action read from the file
// keeps its text too, with only the lines of what changed written anew (a frame's line, the
// lines of a box block, a loop start, the name or header line), as long as its lines read
// as the edited action again; otherwise it takes the fixed layout as a whole. So do the few
// actions whose lines read differently without the lines that stood next to them (boxes
// after an action's last frame belong to the next action's first frame) once those are gone
// or changed. An unchanged document so saves byte for byte; the fixed layout for every
// action is asked for explicitly (TAIRLayout::Fixed).
//
// An action's header and every line the reader used for it below (boxes, loop starts,
// frames) belong to that action: the name and comment of the next action are looked for
// only below them.
//
// Text is kept as bytes of unknown code page (comments are often Shift-JIS or
// Windows-1252): names, comments, flips and transparencies go out exactly as they came in.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Flip and Trans keep at most this many characters.
inline constexpr int kAIRFrameTextLength = 10;

struct TAIRClsn {
  // Two opposite corners relative to the sprite's axis, in file order (not normalised).
  qint32 X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // How many frames the action had when the box was read: the frame its block stands
  // before. For default boxes, the frame from which the default applies.
  qint32 FrameTag = 0;

  bool operator==(const TAIRClsn&) const = default;
};

using TAIRClsnList = std::vector<TAIRClsn>;

struct TAIRFrame {
  bool LoopStart = false;
  qint32 Group = 0;  // -1 with Image -1: no sprite
  qint32 Image = 0;
  qint16 X = 0;
  qint16 Y = 0;
  qint32 Time = 0;   // ticks; -1 shows the frame forever
  QByteArray Flip;   // "", "H", "V", "HV", "VH"
  QByteArray Trans;  // "", "A", "A1", "S", "AS<src>D<dst>", or whatever the file said
  // The frame's own boxes. An empty list (a "Clsn1: 0" block) differs from none.
  std::optional<TAIRClsnList> Clsn1;
  std::optional<TAIRClsnList> Clsn2;
  // The comment at the end of the frame line, from its ";"; empty when there is none.
  QByteArray Comment;

  bool operator==(const TAIRFrame&) const = default;
};

// The file text an action was read from and what the reader made of it then (defined in
// Air.cpp). Where an action came from is no part of its value: actions compare equal by
// their content alone.
struct TAIRSourceText;
struct TAIRSource {
  std::shared_ptr<const TAIRSourceText> Text;

  bool operator==(const TAIRSource&) const { return true; }
};

struct TAIRAction {
  QByteArray Comment;  // lines joined by CR LF, each starting at its ";"; may be empty
  QByteArray Name;     // the text after ";" on the line above the header, blanks kept
  qint32 Number = 0;   // need not be unique or sorted
  std::vector<TAIRFrame> Frames;
  TAIRClsnList Clsn1Default;  // each box tagged with the frame its block stood before
  TAIRClsnList Clsn2Default;
  QByteArray HeaderComment;  // the comment at the end of the header line, from its ";"
  TAIRSource Source;         // none for actions made here or edited in as text

  bool operator==(const TAIRAction&) const = default;
};

enum class TAIRLayout {
  Kept,   // actions unchanged since reading keep their file text; the rest is fixed layout
  Fixed,  // every action in the fixed layout, nothing else
};

class TAIR {
 public:
  std::vector<TAIRAction> Actions;

  int Count() const { return static_cast<int>(Actions.size()); }

  // Replaces the actions with the file's, each keeping the text it was read from. Throws
  // std::runtime_error naming the file when it cannot be read; the actions are gone by
  // then.
  void LoadFromFile(const QString& path);
  void LoadFromBytes(const QByteArray& bytes);
  // The lines as a text whose lines all end in CR LF.
  void LoadFromLines(const QList<QByteArray>& lines);

  // Reads the lines the same way but inserts each action found at `position` (so several
  // actions end up in reverse order) and gives empty actions no filler frame. Used when
  // the text of one action is edited by hand; the actions found keep no file text.
  void InsertFromLines(int position, const QList<QByteArray>& lines);

  // Every action in the fixed layout, without line ends; the last entry is the empty line
  // that ends the file.
  QList<QByteArray> SaveToLines() const;
  // Kept: the text read, with edited and new actions in the fixed layout. Fixed: the lines
  // of SaveToLines, each ending in CR LF.
  QByteArray SaveToBytes(TAIRLayout layout = TAIRLayout::Kept) const;
  // Through a temporary file: a failed save leaves the previous file intact. Throws
  // std::runtime_error naming the file.
  void SaveToFile(const QString& path, TAIRLayout layout = TAIRLayout::Kept) const;

  // The action in the fixed layout, then an entry holding CR LF and an empty entry. An
  // index outside the list gives one empty entry.
  QList<QByteArray> ActionToLines(int index) const;

  // A query that reads as a number finds the first action with that number; any other
  // query (and "-32768", which stands for "not a number") finds the first action whose
  // name contains it, ignoring ASCII letter case. 0 when nothing matches.
  int FindAction(const QByteArray& query) const;

  // A new document: action 0 with one frame showing no sprite, and no file text.
  void NewDocument();

 private:
  struct TLines;
  struct TLineRole;
  // `roles`, when given, gets what the reader took each line of the text for.
  void Read(const TLines& text, std::optional<int> insertAt,
            std::vector<TLineRole>* roles = nullptr);
  QByteArray SaveKept() const;
  // The piece of an edited action with only the lines of what changed written anew, and
  // whether its last line changes how the next line reads; none when its lines would not
  // read as the action by themselves.
  struct TPatched {
    QByteArray Bytes;
    bool OpenEnd = false;
  };
  static std::optional<TPatched> Patched(const TAIRSourceText& source, const TAIRAction& action);

  // The file's text before the first action and after the last; none for a document that
  // was not read from a file.
  struct TFileText;
  std::shared_ptr<const TFileText> File_;
};

// The distinct action numbers as decimal texts, ordered by their texts zero-padded to
// eight characters (so non-negative numbers of up to eight digits come out ascending).
QStringList ActionNumbers(const TAIR& air);

// "0" to "n-1" for the n frames of the action FindAction finds for `number`.
QStringList FrameIndices(const TAIR& air, qint32 number);
