/*
 * Builds a panel with a drop-down of move kinds above a stack of field pages, and turns the
 * entered values into script text. Choosing an item runs through SetCurrentItem, which looks up
 * its page in a table and brings it to the front. Pressing Insert on a page collects the fields
 * into a TGeneratorFields, passes it with the chosen item number to GeneratedStates and emits the
 * result as InsertText. Several items share one page, so a value typed for one of them is still
 * there for the next. Item numbers, page numbers and field positions all depend on order, so the
 * tables, the page construction and Fields must change together.
 */
#include "scripts/ui/GeneratorPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <limits>

#include "app/ui/LangBinding.h"

namespace {

// The field page of each item of InsertItems.
enum TFieldPage { AnimPage, BasicPage, ProjPage, TelePage, HelperPage, CallHelperPage };
// Indexed by item number, parallel to kItems: item 5 (Projectile) gives ProjPage, which is 2, the
// third page in the stack. A row left out at the end would compile and read as 0, which is
// AnimPage.
constexpr TFieldPage kPageOfItem[kGeneratorItemCount] = {
    AnimPage, AnimPage, AnimPage, BasicPage,  BasicPage,     ProjPage,
    AnimPage, AnimPage, TelePage, HelperPage, CallHelperPage};

// A language key with the built-in caption that stands until a language is applied. An empty key
// marks a caption that is not bound to a language.
struct TItemName {
  const char* key;
  const char* text;
};
// The position here is the item number handed to GeneratedStates, so reordering rows changes what
// gets generated, not just how the list looks.
constexpr TItemName kItems[kGeneratorItemCount] = {{"zGenIntro", "Intro"},
                                                   {"zGenWin", "Win"},
                                                   {"zGenLose", "Lose"},
                                                   {"zSoco", "Punch"},
                                                   {"zChute", "Kick"},
                                                   {"zProj", "Projectile"},
                                                   {"zCorrerFrente", "Run Forward"},
                                                   {"zCorrerTras", "Run Backward"},
                                                   {"zTeleport", "Teleport"},
                                                   {"zHelperAction", "Helper Actions"},
                                                   {"zChamaHelper", "Call Helper"}};

// A field's label: the key's text and a colon once a language is applied.
QLabel* Label(const char* key, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text) + u':');
  BindText(label, key, ":");
  return label;
}

// Appends a page and points `form` at its layout, so the rows that follow land on the newest page.
// The stack numbers pages in the order they are added, so the calls must follow the order of
// TFieldPage.
QWidget* Page(QStackedWidget* pages, const char* name, QFormLayout*& form) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  form = new QFormLayout(page);
  form->setContentsMargins(0, 0, 0, 0);
  pages->addWidget(page);
  return page;
}

// The buttons differ only in object name; all share one caption key.
QPushButton* InsertButton(const char* name) {
  return Named(new QPushButton(QStringLiteral("Insert")), name, "zInsert");
}

}  // namespace

// The panel is only the first parent: adding the field to a form row moves it to that page.
// Without the wider range, Qt's default of 0 to 99 would refuse a state number such as 200 or a
// negative value.
QSpinBox* TGeneratorPanel::Number(const char* name) {
  auto* spin = new QSpinBox(this);
  spin->setObjectName(QString::fromLatin1(name));
  // No limits of their own: whatever number the author means is written.
  spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  spin->setValue(0);
  return spin;
}

// Has no validator, so empty or non-numeric text reaches Fields as it stands.
QLineEdit* TGeneratorPanel::Text(const char* name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

TGeneratorPanel::TGeneratorPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ADD"));
  InsertItems_ = new QComboBox(this);
  InsertItems_->setObjectName(QStringLiteral("InsertItems"));
  QStringList keys;
  for (const TItemName& item : kItems) {
    InsertItems_->addItem(QString::fromLatin1(item.text));
    keys << QString::fromLatin1(item.key);
  }
  // Keys were gathered in the same loop as the items, so key i belongs to item i.
  BindItems(InsertItems_, keys);
  Pages_ = new QStackedWidget(this);
  Pages_->setObjectName(QStringLiteral("FieldPages"));
  QFormLayout* form = nullptr;

  // One button per page; each inserts the item chosen now.
  auto insertOn = [this](QFormLayout* page, const char* name) {
    QPushButton* button = InsertButton(name);
    page->addRow(button);
    // Item and fields are read at the click, not when the button is built. The Anim page needs
    // this: its one button serves items 0, 1, 2, 6 and 7.
    connect(button, &QPushButton::clicked, this,
            [this] { emit InsertText(GeneratedStates(CurrentItem(), Fields())); });
  };

  Page(Pages_, "Anim", form);
  StAnim_ = Number("StAnim");
  form->addRow(Label("zAnimation", "Animation"), StAnim_);
  insertOn(form, "InsertAnim");

  Page(Pages_, "Basic", form);
  const char* attackNames[4] = {"sSpinEdit1", "sSpinEdit2", "sSpinEdit3", "sSpinEdit4"};
  const TItemName attackLabels[4] = {{"zStDefNum", "StateDef number"},
                                     {"zStAnimNum", "Animation number"},
                                     {"zStAnimHitNum", "Hit element number"},
                                     {"zStDanoNum", "Damage"}};
  // Names, labels and Attack_ share the index i, and Fields passes the four values on by that
  // position.
  for (int i = 0; i < 4; ++i) {
    Attack_[i] = Number(attackNames[i]);
    form->addRow(Label(attackLabels[i].key, attackLabels[i].text), Attack_[i]);
  }
  StTipoCB_ = new QComboBox(this);
  StTipoCB_->setObjectName(QStringLiteral("StTipoCB"));
  // The position of an entry is cast to TAttackType in Fields, so this order has to match that
  // enum.
  StTipoCB_->addItems(
      {QStringLiteral("Standing"), QStringLiteral("Crouching"), QStringLiteral("Air")});
  BindItems(StTipoCB_,
            {QStringLiteral("zStand"), QStringLiteral("zCrouch"), QStringLiteral("zCAir")});
  form->addRow(Label("zType", "Type"), StTipoCB_);
  insertOn(form, "InsertAnim2");

  Page(Pages_, "Proj", form);
  const char* projNames[6] = {"sSpinEdit5", "sSpinEdit6", "sSpinEdit7",
                              "sSpinEdit8", "sSpinEdit9", "sSpinEdit10"};
  const TItemName projLabels[6] = {{"", "StateDef"},
                                   {"zAnimation", "Animation"},
                                   {"zStAnimProj1", "Projectile launch element"},
                                   {"zStAnimProj2", "Projectile animation"},
                                   {"zStExpAnim", "Explosion animation"},
                                   {"zStDanoNum", "Damage"}};
  for (int i = 0; i < 6; ++i) {
    Projectile_[i] = Number(projNames[i]);
    // An empty key starts with the terminating zero, so row 0 takes the plain label, whose caption
    // is the literal here and not the table's text.
    form->addRow(*projLabels[i].key ? Label(projLabels[i].key, projLabels[i].text)
                                    : new QLabel(QStringLiteral("StateDef:")),
                 Projectile_[i]);
  }
  insertOn(form, "InsertAnim3");

  Page(Pages_, "Tele", form);
  StDirOpt_ = new QComboBox(this);
  StDirOpt_->setObjectName(QStringLiteral("StDirOpt"));
  // Fields tests for index 1 to mean backward, so the order matters.
  StDirOpt_->addItems({QStringLiteral("Forward"), QStringLiteral("Backward")});
  BindItems(StDirOpt_, {QStringLiteral("zForward"), QStringLiteral("zBackward")});
  form->addRow(Label("zDirection", "Direction"), StDirOpt_);
  TeleAnim_ = Number("sSpinEdit11");
  form->addRow(Label("zAnimation", "Animation"), TeleAnim_);
  TeleDistance_ = Number("sSpinEdit12");
  form->addRow(Label("zDist", "Distance"), TeleDistance_);
  insertOn(form, "InsertAnim4");

  Page(Pages_, "Helper", form);
  ChegAnim_ = Number("ChegAnim");
  form->addRow(Label("zChegAnim", "Arrival animation"), ChegAnim_);
  SoltAnim_ = Number("SoltAnim");
  form->addRow(Label("zSoltMag", "Casting animation"), SoltAnim_);
  // A text field can stay empty, which a spin box cannot: it always yields a number.
  MagDano_ = Text("MagDano");
  form->addRow(Label("zMagDano", "Spell damage"), MagDano_);
  MagSai_ = Text("MagSai");
  form->addRow(Label("zMagSpr", "Spell release element"), MagSai_);
  MagAnim_ = Text("MagAnim");
  form->addRow(Label("zMagAnim", "Spell animation"), MagAnim_);
  Explod_ = Text("Explod");
  form->addRow(Label("zExpl", "Explosion"), Explod_);
  HelpSai_ = Number("HelpSai");
  form->addRow(Label("zHelpSai", "Helper exit animation"), HelpSai_);
  Acerta_ = Number("Acerta");
  form->addRow(Label("zAcAnim", "Helper hurt animation"), Acerta_);
  Desmaia_ = Text("Desmaia");
  form->addRow(Label("zHelpDesm", "Helper dizzy animation"), Desmaia_);
  Levanta_ = Text("Levanta");
  form->addRow(Label("zHelpLev", "Helper get-up animation"), Levanta_);
  Vence_ = Text("Vence");
  form->addRow(Label("zHelpVence", "Helper win animation"), Vence_);
  Perde_ = Text("Perde");
  form->addRow(Label("zHelpPerde", "Helper lose animation"), Perde_);
  insertOn(form, "InsertHelper");

  Page(Pages_, "cHelper", form);
  // The sSpinEdit numbering runs on from the earlier pages (1-4, 5-10, 11-12), which keeps object
  // names unique within the panel.
  const char* callNames[4] = {"sSpinEdit13", "sSpinEdit14", "sSpinEdit15", "sSpinEdit16"};
  const TItemName callLabels[4] = {{"", "StateDef"},
                                   {"zAnimation", "Animation"},
                                   {"zSaiHelpTime", "Helper spawn time"},
                                   {"zHelperState", "Helper StateDef"}};
  for (int i = 0; i < 4; ++i) {
    CallHelper_[i] = Number(callNames[i]);
    form->addRow(*callLabels[i].key ? Label(callLabels[i].key, callLabels[i].text)
                                    : new QLabel(QStringLiteral("StateDef:")),
                 CallHelper_[i]);
  }
  sEdit1_ = Text("sEdit1");
  form->addRow(Label("zHelperName", "Helper name"), sEdit1_);
  insertOn(form, "chelInsert");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(InsertItems_);
  layout->addWidget(Pages_);
  // Connected only now because the slot uses Pages_, which does not exist while the list is being
  // filled. The list selected its first item back then without notifying anyone, so the call below
  // sets the matching page.
  connect(InsertItems_, &QComboBox::currentIndexChanged, this, &TGeneratorPanel::SetCurrentItem);
  SetCurrentItem(0);
}

// The drop-down is the only place the choice is stored; the visible page follows it.
int TGeneratorPanel::CurrentItem() const {
  return InsertItems_->currentIndex();
}

void TGeneratorPanel::SetCurrentItem(int item) {
  // Guards the table lookup. It also absorbs the -1 a combo box reports when nothing is selected,
  // leaving the current page in place.
  if (item < 0 || item >= kGeneratorItemCount) return;
  // Changing the index emits currentIndexChanged and re-enters this method. The nested call finds
  // the index already equal and only sets the page, so the recursion ends after one level; the
  // outer call then sets the same page again.
  if (InsertItems_->currentIndex() != item) InsertItems_->setCurrentIndex(item);
  Pages_->setCurrentIndex(kPageOfItem[item]);
}

// Reads hidden pages too, so the result does not depend on which item is chosen.
TGeneratorFields TGeneratorPanel::Fields() const {
  TGeneratorFields f;
  f.Anim.Anim = StAnim_->value();
  // The members are filled by position, so swapping two numbers would still compile. With no type
  // selected the index is -1, which qMax turns into 0, the Standing entry.
  f.Attack = {Attack_[0]->value(), Attack_[1]->value(), Attack_[2]->value(), Attack_[3]->value(),
              static_cast<TAttackType>(qMax(0, StTipoCB_->currentIndex()))};
  f.Projectile = {Projectile_[0]->value(), Projectile_[1]->value(), Projectile_[2]->value(),
                  Projectile_[3]->value(), Projectile_[4]->value(), Projectile_[5]->value()};
  f.Teleport = {
      StDirOpt_->currentIndex() == 1 ? TTeleportDirection::Back : TTeleportDirection::Forward,
      TeleAnim_->value(), TeleDistance_->value()};
  // Text fields go into the script in its own code page, as typed.
  auto bytes = [](const QLineEdit* edit) { return edit->text().toLatin1(); };
  // Numbers and texts alternate in the member order. The compiler catches a number put in a text's
  // place, but not two neighbouring texts exchanged, such as MagDano_ and MagSai_.
  f.Helper = {ChegAnim_->value(), SoltAnim_->value(), bytes(MagDano_),   bytes(MagSai_),
              bytes(MagAnim_),    bytes(Explod_),     HelpSai_->value(), Acerta_->value(),
              bytes(Desmaia_),    bytes(Levanta_),    bytes(Vence_),     bytes(Perde_)};
  f.CallHelper = {CallHelper_[0]->value(), CallHelper_[1]->value(), CallHelper_[2]->value(),
                  CallHelper_[3]->value(), bytes(sEdit1_)};
  return f;
}
