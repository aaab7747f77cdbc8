// The text pages' search, replace, RTF export and expression editing.
#include "app/Workspace.h"
#include "app/ui/Shell.h"
#include "scripts/RtfExport.h"
#include "scripts/TextFiles.h"
#include "scripts/ui/ExpressionEditor.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/SearchDialogs.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"

void TTextPage::FindClick(bool replace) {
  SearchCommand(Shell_->Window(), EditingEditor(), Shell_->Search(), replace, ConfirmsReplace(),
                Workspace_->LanguageFile);
}

void TTextPage::ExportRtfClick() {
  TMugenEditor* editor = Editor();
  const auto* lexer = static_cast<const TSynMugenSyn*>(editor->lexer());
  // The exported colours are the script highlighter's, whichever page exports: the editor
  // colours of the settings.
  TSynMugenSyn colors(lexer->Words());
  colors.ApplyColors(Workspace_->Config, palette());
  const QByteArray rtf =
      MugenTextToRtf(editor->Bytes(), editor->CodePage(), lexer->Words(), colors.KindColors(),
                     colors.TextColor(), colors.Background());
  const QString path = AskSaveName(QString(), QStringLiteral("Rich Text File (*.rtf)"));
  if (path.isEmpty()) return;
  WriteOrTell(path, rtf);
}

void TScriptPage::EditExpressionAt(int line) {
  if (line < 0 || line >= Editor_->lines()) return;
  // The dialog gets a highlighter of its own: one highlighter styles one editor.
  TSynMugenSyn lexer(static_cast<const TSynMugenSyn*>(Editor_->lexer())->Words());
  lexer.ApplyColors(Workspace_->Config, palette());
  const auto edited = EditExpression(this, Editor_->LineBytes(line), Editor_->CodePage(), &lexer,
                                     Workspace_->ProgramDir(), Workspace_->LanguageFile);
  if (edited) Editor_->ReplaceLineBytes(line, *edited);
}
