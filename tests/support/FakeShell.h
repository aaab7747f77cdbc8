#pragma once
// A shell for building one page without the main window: a workspace over a fresh program
// folder with the English texts, and a record of what the page asked of the window. Every
// question gets `Answer`; everything else is only written down.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "app/Lang.h"
#include "app/Workspace.h"
#include "app/ui/Shell.h"
#include "scripts/SearchSettings.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/TextEditor.h"
#include "support/UiSupport.h"

namespace mvtest {

class FakeShell : public TShell {
 public:
  // `prepare` may put more files into the program folder before the workspace reads it.
  explicit FakeShell(const std::function<void(const QString&)>& prepare = {}) {
    AddEnglish(Dir.path());
    if (prepare) prepare(Dir.path());
    Workspace_ = std::make_unique<Workspace>(Dir.path());
    Workspace_->LanguageFile = LanguageFileFor(Dir.path(), QStringLiteral("English-USA"));
    Messages.Fill(TzLang(Workspace_->LanguageFile));
  }

  QTemporaryDir Dir;
  TMessages Messages;
  TSearchSettings SearchSettings;
  QWidget Parent;

  // What a question answers, and the texts asked so far.
  bool Answer = true;
  QStringList Questions;
  QStringList Errors;
  std::array<QString, 3> Status;
  // Pages shown, in order; the last one is the current page.
  QList<TPageButton> PagesShown;
  QStringList History;
  QStringList NotepadFiles;
  // What committing the pages' edit boxes answers, and how often it was asked.
  bool CommitAnswer = true;
  int Commits = 0;
  TDesignArea* Design = nullptr;
  TDesignMode Mode = TDesignMode::None;
  bool AnimationCross = false, Clsn1 = false, Clsn2 = false;
  QStringList Notes;
  int Redraws = 0;

  Workspace& Ws() override { return *Workspace_; }
  const TMessages& Msg() const override { return Messages; }
  QWidget* Window() override { return &Parent; }
  bool Ask(const QString&, const QString& text, int) override {
    Questions << text;
    return Answer;
  }
  void ShowError(const QString& text) override { Errors << text; }
  void ShowNote(const QString& text, int) override { Notes << text; }
  void RedrawDesignView() override { ++Redraws; }
  void SetStatus(int panel, const QString& text) override {
    if (panel >= 0 && panel < static_cast<int>(Status.size())) Status[panel] = text;
  }
  void ShowPage(TPageButton button) override { PagesShown << button; }
  TPageButton CurrentPage() const override {
    return PagesShown.isEmpty() ? TPageButton::Def : PagesShown.last();
  }
  // What the question about unsaved documents answers (true: go on, as after Discard), and
  // the documents it was asked about each time.
  bool ConfirmAnswer = true;
  std::vector<std::vector<TUnsavedDocument>> Confirmations;
  bool ConfirmUnsaved(const std::vector<TUnsavedDocument>& documents) override {
    Confirmations.push_back(documents);
    return ConfirmAnswer;
  }
  // What a page hears when a file it writes over changed on disk, and the files reloaded.
  TDiskChoice DiskAnswer = TDiskChoice::Cancel;
  QStringList Reloaded;
  TDiskChoice AskAboutChangedFile(const QString&) override { return DiskAnswer; }
  void ReloadFile(const QString& path) override { Reloaded << path; }
  bool CommitPendingEdits() override {
    ++Commits;
    return CommitAnswer;
  }
  void AddToHistory(const QString& path) override { History << path; }
  void OpenInNotepad(const QString& path) override { NotepadFiles << path; }
  TSearchSettings& Search() override { return SearchSettings; }
  // The script pages' editor and highlighter, in the editor's own colours.
  TScriptEditor NewScriptEditor(QWidget* parent) override {
    auto* editor = new TMugenEditor(parent);
    editor->setLexer(new TSynMugenSyn(Workspace_->Words, editor));
    return {editor, editor};
  }
  TDesignArea* DesignView() const override { return Design; }
  TDesignMode DesignMode() const override { return Mode; }
  bool ShowAnimationCross() const override { return AnimationCross; }
  bool ShowClsn1() const override { return Clsn1; }
  bool ShowClsn2() const override { return Clsn2; }

 private:
  std::unique_ptr<Workspace> Workspace_;
};

}  // namespace mvtest
