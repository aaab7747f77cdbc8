// The text pages' search, replace, RTF export and expression editing.
#include <QMessageBox>

#include "app/ui/FileDialogs.h"
#include "app/ui/MainForm.h"
#include "scripts/RtfExport.h"
#include "scripts/TextFiles.h"
#include "scripts/ui/ExpressionEditor.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/SearchDialogs.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"

void TTextPage::FindClick(bool replace) {
  SearchCommand(Main_, EditingEditor(), Main_->Search(), replace, ConfirmsReplace(),
                Main_->Ws().LanguageFile);
}

void TTextPage::ExportRtfClick() {
  TMugenEditor* editor = Editor();
  const auto* lexer = static_cast<const TSynMugenSyn*>(editor->lexer());
  // The exported colours are the script highlighter's, whichever page exports.
  const auto* colors = static_cast<const TSynMugenSyn*>(Main_->ScriptPage()->Editor()->lexer());
  const QByteArray rtf = MugenTextToRtf(editor->Bytes(), lexer->Words(), colors->KindColors(),
                                        colors->TextColor(), colors->Background());
  const QString path =
      AskSaveFileName(Main_, this, QString(), QStringLiteral("Rich Text File (*.rtf)"));
  if (path.isEmpty()) return;
  try {
    WriteTextFile(path, rtf);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QString::fromLatin1(kProductName), QString::fromUtf8(e.what()));
  }
}

void TScriptPage::EditExpressionAt(int line) {
  if (line < 0 || line >= Editor_->lines()) return;
  // The dialog gets a highlighter of its own: one highlighter styles one editor.
  TSynMugenSyn lexer(static_cast<const TSynMugenSyn*>(Editor_->lexer())->Words());
  lexer.ApplyColors(Main_->Ws().Config, palette());
  const auto edited = EditExpression(this, Editor_->LineBytes(line), &lexer,
                                     Main_->Ws().ProgramDir(), Main_->Ws().LanguageFile);
  if (edited) Editor_->ReplaceLineBytes(line, *edited);
}
