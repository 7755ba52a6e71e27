#include "platform/ui/property_sheet.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/qt_text.h"

namespace harbix {
namespace {

QPushButton* AddButton(QDialogButtonBox* box, QDialogButtonBox::StandardButton kind,
                       const char* name) {
  QPushButton* button = box->addButton(kind);
  button->setObjectName(name);
  button->setIcon({});  // Like the buttons of our forms.
  return button;
}

}  // namespace

CPropertySheet::CPropertySheet(CStringView caption, QWidget* parent, int first_page)
    : CDialog(parent), tabs_(new QTabWidget(this)), first_page_(first_page) {
  setWindowTitle(ToQString(caption));
  tabs_->setObjectName("tabs");
  tabs_->setUsesScrollButtons(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
}

// The pages are removed one by one after this, and those changes of tab are not the user's.
CPropertySheet::~CPropertySheet() {
  tabs_->disconnect(this);
}

void CPropertySheet::AddPage(std::unique_ptr<CPropertyPage> page) {
  page->on_mark_changed_ = [this] { UpdateApplyButton(); };
  pages_.push_back(page.release());
  tabs_->addTab(pages_.back(), pages_.back()->windowTitle());
}

void CPropertySheet::OnInitDialog() {
  if (apply_button_ == nullptr) AddButtons();
  tabs_->setCurrentIndex(first_page_);
  OnTabChanged();
  connect(tabs_, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

void CPropertySheet::OnOK() {
  if (Apply()) done(Accepted);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* page : pages_) {
    if (page->initialised_) page->OnReset();
  }
  CDialog::OnCancel();
}

// Tab visits controls in the order in which they joined the window, so these come after the pages.
void CPropertySheet::AddButtons() {
  auto* buttons = new QDialogButtonBox(this);
  AddButton(buttons, QDialogButtonBox::Ok, "ok")->setDefault(true);
  AddButton(buttons, QDialogButtonBox::Cancel, "cancel");
  apply_button_ = AddButton(buttons, QDialogButtonBox::Apply, "apply");
  connect(buttons, &QDialogButtonBox::accepted, this, &CDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDialog::reject);
  connect(apply_button_, &QPushButton::clicked, this, &CPropertySheet::Apply);
  layout()->addWidget(buttons);
}

void CPropertySheet::OnTabChanged() {
  auto* chosen = static_cast<CPropertyPage*>(tabs_->currentWidget());
  if (chosen == active_page_) return;
  if (active_page_ != nullptr && !active_page_->DoDataExchange(Exchange::FromControls)) {
    tabs_->setCurrentWidget(active_page_);
    return;
  }

  active_page_ = chosen;
  if (!std::exchange(chosen->initialised_, true)) chosen->OnInitDialog();
  UpdateApplyButton();
}

bool CPropertySheet::Apply() {
  if (active_page_ != nullptr && !active_page_->DoDataExchange(Exchange::FromControls)) {
    return false;
  }
  for (CPropertyPage* page : pages_) {
    if (!page->initialised_) continue;
    if (!page->OnApply()) {
      tabs_->setCurrentWidget(page);
      return false;
    }
    has_applied_ = true;
    page->SetModified(false);
  }
  return true;
}

void CPropertySheet::UpdateApplyButton() {
  if (apply_button_ == nullptr) return;
  apply_button_->setEnabled(std::ranges::any_of(
      pages_, [](const CPropertyPage* page) { return page->initialised_ && page->modified_; }));
}

}  // namespace harbix
