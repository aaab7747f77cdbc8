#include "scripts/ui/ExpressionEditor.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/ui/LangBinding.h"
#include "scripts/ui/TextEditor.h"

namespace {

// How often the two count labels follow the text.
constexpr int kLabelRefreshMs = 50;

// Caption and object name of each operator button; each inserts a blank and its caption.
const struct {
  const char* caption;
  const char* name;
} kOperators[] = {
    {"+", "OpPlus"},      {"-", "OpMinus"},      {"/", "OpDivide"},    {"*", "OpTimes"},
    {"%", "OpModulo"},    {"**", "OpPower"},     {"&&", "OpAnd"},      {"!", "OpNot"},
    {"|", "OpOr"},        {"=", "OpEqual"},      {"<", "OpLess"},      {">", "OpGreater"},
    {"^", "OpXor"},       {":=", "OpAssign"},    {"[", "OpOpenRange"}, {"]", "OpCloseRange"},
    {"(", "OpOpenParen"}, {")", "OpCloseParen"},
};

long Send(QsciScintilla* editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
  return editor->SendScintilla(message, wParam, lParam);
}

// Text typed in place of the selection, caret after it.
void InsertAtCaret(QsciScintilla* editor, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (editor->hasSelectedText()) editor->removeSelectedText();
  editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()),
                        bytes.constData());
  editor->setFocus();
}

// The suggestion lines under "[name]" in trigval.mvc, up to the next header; nullopt when
// the file or the header is missing. Names compare ignoring ASCII letter case.
std::optional<QStringList> Suggestions(const QString& programDir, const QString& name) {
  QFile file(QDir(programDir).filePath(QStringLiteral("trigval.mvc")));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray header = LowerAscii('[' + name.toLatin1() + ']');
  std::optional<QStringList> entries;
  for (const QByteArray& raw : SplitLines(file.readAll())) {
    const QByteArray line = TrimText(raw);
    if (line.startsWith('[')) {
      if (entries) break;
      if (LowerAscii(line) == header) entries.emplace();
    } else if (entries && !line.isEmpty()) {
      entries->append(QString::fromLatin1(line));
    }
  }
  return entries;
}

// The trigger name with a suggestion in place of its first "*", or after it.
QString Substitute(const QString& name, const QString& entry) {
  const auto star = name.indexOf(u'*');
  if (star < 0) return name + u' ' + entry;
  return QString(name).replace(star, 1, entry);
}

// The dialog's keys. The editor would keep Escape for itself and take Return as a line break,
// and a list hands Return on to the dialog, which would press OK: a double-click followed by
// a key meant for the list wrote the line. So Escape always cancels, Return confirms only in
// the editor and only a text that differs from the line it started with, and Return
// anywhere else confirms nothing (a focused button still answers to it).
class TExpressionKeys : public QObject {
 public:
  TExpressionKeys(QDialog* dialog, TMugenEditor* editor, const QByteArray& original)
      : QObject(dialog), Dialog_(dialog), Editor_(editor), Original_(original) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Editor_ && key->key() == Qt::Key_Escape) {
      Dialog_->reject();
      return true;
    }
    if (!enter) return false;
    if (watched == Editor_ && Editor_->Bytes() != Original_) Dialog_->accept();
    return true;
  }

 private:
  QDialog* Dialog_;
  TMugenEditor* Editor_;
  QByteArray Original_;
};

}  // namespace

const QStringList& ExpressionTriggerNames() {
  // clang-format off
  static const QStringList names = {
      "Abs", "Acos", "Alive", "Anim", "AnimElem(*,***)", "AnimElemNo", "AnimElemTime", "AnimExist",
      "AnimTime", "Asin", "Atan", "AuthorName(*,***)", "BackEdgeBodyDist", "BackEdgeDist",
      "CanRecover", "Ceil", "Command(*,***)", "Const(*)", "Cos", "Ctrl", "DrawGame", "E", "Exp",
      "Facing", "Floor", "FrontEdgeBodyDist", "FrontEdgeDist", "FVar", "GameTime", "GetHitVar(*)",
      "HitCount", "HitDefAttr(*,***)", "HitFall", "HitOver", "HitPauseTime", "HitShakeOver",
      "HitVel", "ID", "IfElse(*,*,*)", "InGuardDist", "IsHelper", "IsHomeTeam", "Life", "LifeMax",
      "Log", "Ln", "Lose", "MatchNo", "MatchOver", "MoveContact", "MoveGuarded", "MoveHit",
      "MoveType(*,***)", "MoveReversed", "Name(*,***)", "NumEnemy", "NumExplod", "NumHelper",
      "NumPartner", "NumProj", "NumProjID", "NumTarget", "P1Name(*,***)", "P2BodyDist", "P2Dist",
      "P2Life", "P2MoveType", "P2Name(*,***)", "P2StateNo", "P2StateType", "P3Name(*,***)",
      "P4Name(*,***)", "PalNo", "ParentDist", "Pi", "Pos", "Power", "PowerMax", "PlayerIDExist",
      "PrevStateNo", "ProjCancelTime", "ProjContact(*,***)", "ProjContactTime",
      "ProjGuarded(*,***)", "ProjGuardedTime", "ProjHit(*,***)", "ProjHitTime", "Random",
      "RootDist", "RoundNo", "RoundsExisted", "RoundState", "ScreenPos", "SelfAnimExist", "Sin",
      "StateNo", "StateType", "SysFVar", "SysVar", "Tan", "TeamMode(*,***)", "TeamSide",
      "TicksPerSecond", "Time", "TimeMod(*,**,***)", "UniqHitCount", "Var", "Vel", "Win"};
  // clang-format on
  return names;
}

std::optional<QByteArray> EditExpression(QWidget* parent, const QByteArray& line,
                                         TCodePage codePage, QsciLexer* lexer,
                                         const QString& programDir, const QString& languageFile) {
  const TzLang lang(languageFile);
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ExpressionEditor"));
  BindText(&dialog, "zExpEditor");

  auto* editor = new TMugenEditor;
  editor->setObjectName(QStringLiteral("ExpEdit"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  editor->setFont(font);
  for (int margin = 0; margin < 3; ++margin) editor->setMarginWidth(margin, 0);
  // A few lines high; the scroll bar appears only when the text is wider than the box.
  editor->setMinimumWidth(520);
  editor->setFixedHeight(editor->fontMetrics().lineSpacing() * 4 + 12);
  Send(editor, QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
  Send(editor, QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
  // The lexer serves one editor at a time: remember whose it was, to hand it back.
  const QPointer<QsciScintilla> lexerOwner = lexer ? lexer->editor() : nullptr;
  if (lexer) editor->setLexer(lexer);
  editor->SetBytesIn(line, codePage);
  Send(editor, QsciScintillaBase::SCI_GOTOPOS,
       Send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, 0));

  auto* operators = new QHBoxLayout;
  operators->setSpacing(2);
  auto addButton = [&](const QString& caption, const char* name, const QString& inserted) {
    // "&&" would be read as one shown "&" with a shortcut marker.
    auto* button = new QPushButton(QString(caption).replace(u'&', QLatin1String("&&")));
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 16);
    QObject::connect(button, &QPushButton::clicked, editor,
                     [editor, inserted] { InsertAtCaret(editor, u' ' + inserted); });
    operators->addWidget(button);
  };
  for (const auto& op : kOperators)
    addButton(QString::fromLatin1(op.caption), op.name, QString::fromLatin1(op.caption));
  addButton(QStringLiteral("Tr"), "TrBut", QStringLiteral("trigger"));
  operators->addStretch();

  auto* triggers = new QListWidget;
  triggers->setObjectName(QStringLiteral("Trigger"));
  triggers->addItems(ExpressionTriggerNames());
  auto* subTriggers = new QListWidget;
  subTriggers->setObjectName(QStringLiteral("SubTrigger"));
  // The name whose suggestions SubTrigger shows.
  auto chosen = std::make_shared<QString>();
  QObject::connect(triggers, &QListWidget::itemDoubleClicked, &dialog, [=](QListWidgetItem* item) {
    const QString name = item->text();
    if (const auto entries = Suggestions(programDir, name)) {
      *chosen = name;
      subTriggers->clear();
      subTriggers->addItems(*entries);
    } else {
      InsertAtCaret(editor, u' ' + name);
    }
  });
  QObject::connect(subTriggers, &QListWidget::itemDoubleClicked, &dialog,
                   [=](QListWidgetItem* item) {
                     InsertAtCaret(editor, u' ' + Substitute(*chosen, item->text()));
                   });

  auto* lengthLabel = new QLabel;
  lengthLabel->setObjectName(QStringLiteral("LineLength"));
  auto* parensLabel = new QLabel;
  parensLabel->setObjectName(QStringLiteral("OpenParens"));
  const QString charsText = lang.Text(QStringLiteral("zCharLet"));
  const QString parensText = lang.Text(QStringLiteral("zParOpen"));
  auto refresh = [=] {
    const long caretLine = Send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION,
                                Send(editor, QsciScintillaBase::SCI_GETCURRENTPOS));
    const long length = editor->LineText(static_cast<int>(caretLine)).size();
    const QString text = editor->Text();
    const auto open = text.count('(') - text.count(')');
    lengthLabel->setText(QString::number(length) + u' ' + charsText);
    parensLabel->setText(QString::number(open) + u' ' + parensText);
  };
  refresh();
  auto* timer = new QTimer(&dialog);
  QObject::connect(timer, &QTimer::timeout, &dialog, refresh);
  timer->start(kLabelRefreshMs);

  auto* lists = new QHBoxLayout;
  lists->addWidget(triggers);
  lists->addWidget(subTriggers);
  auto* counts = new QHBoxLayout;
  counts->addWidget(lengthLabel);
  counts->addStretch();
  counts->addWidget(parensLabel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(editor);
  layout->addLayout(operators);
  layout->addLayout(lists, 1);
  layout->addLayout(counts);
  layout->addWidget(OkCancelButtons(&dialog));
  ApplyLanguageTo(&dialog, lang);
  auto* keys = new TExpressionKeys(&dialog, editor, line);
  editor->installEventFilter(keys);
  dialog.installEventFilter(keys);
  dialog.resize(600, 420);
  editor->setFocus();

  const bool accepted = dialog.exec() == QDialog::Accepted;
  const QByteArray text = editor->Bytes();
  if (lexer) {
    editor->setLexer(nullptr);
    if (lexerOwner) lexer->setEditor(lexerOwner);
  }
  // The line is written back only when OK confirms a text that really changed.
  if (!accepted || text == line) return std::nullopt;
  return text;
}
