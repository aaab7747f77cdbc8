#pragma once
// The script editor as the script pages show theirs, for any window that wants one (the
// shell's dialogs, the tool libraries' windows): the program's highlighter with the given
// keyword lists, in the editor colours of the given settings, the text kept byte for byte.
class QPalette;
class QWidget;
class TConfig;
class TTextBuffer;
struct TMugenWords;

struct THighlightedEditor {
  QWidget* Widget = nullptr;  // owned by the parent it was made for
  TTextBuffer* Text = nullptr;
};

THighlightedEditor NewHighlightedEditor(QWidget* parent, const TMugenWords& words,
                                        const TConfig& config, const QPalette& palette);
