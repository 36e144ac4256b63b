/*
 * Builds one QComboBox per entry of kComboBindings, in the same order, so index i of views_ and
 * looks_ always belongs to binding i. A user's pick goes from the widget's signal into the model's
 * box through the member pointer, then to the chosen callback. Show copies the model back into
 * every widget with signals blocked, so that copy never counts as a pick. Row looks are kept per
 * binding and applied again whenever Show replaces a box's items, because clearing the widget
 * drops the items' flags, tool tips and fonts.
 */
#include "app/window/ComboViews.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

// Compares the count first, then each row's text. Any difference makes Show rebuild the widget,
// which also brings the row looks back.
bool SameItems(const QComboBox& view, const ComboBox& box) {
  if (view.count() != box.Count()) return false;
  for (int row = 0; row < box.Count(); ++row) {
    if (view.itemText(row).toStdString() != box.Items()[row]) return false;
  }
  return true;
}

}  // namespace

ComboViews::ComboViews(SettingsModel& model, QWidget* parent, std::function<void(ModelBox)> chosen)
    : QObject(parent), model_(model), chosen_(std::move(chosen)) {
  for (size_t i = 0; i < kComboBindings.size(); ++i) {
    const ComboBinding& binding = kComboBindings[i];
    auto* view = new QComboBox(parent);
    view->setObjectName(binding.name);
    view->setVisible(binding.shown);
    views_[i] = view;
    // Captures the binding's member pointer rather than the index, so the handler writes straight
    // into its own box of the model.
    connect(view, &QComboBox::currentIndexChanged, this, [this, box = binding.box](int row) {
      (model_.*box).SelectRow(row);
      if (chosen_) chosen_(box);
    });
  }
  // Fills every widget from the model at once; the controls start enabled.
  Show(true);
}

// A linear search over the bindings; null for a member pointer that kComboBindings does not name.
QComboBox* ComboViews::View(ModelBox box) const {
  for (size_t i = 0; i < kComboBindings.size(); ++i) {
    if (kComboBindings[i].box == box) return views_[i];
  }
  return nullptr;
}

void ComboViews::Show(bool controlsEnabled) {
  for (size_t i = 0; i < kComboBindings.size(); ++i) {
    const ComboBox& box = model_.*kComboBindings[i].box;
    QComboBox& view = *views_[i];
    // The model changes boxes as a whole; these are not the user's choices.
    const QSignalBlocker blocker(view);
    if (!SameItems(view, box)) {
      view.clear();
      for (const std::string& item : box.Items()) view.addItem(QString::fromStdString(item));
      ApplyRowLooks(i);
    }
    // Set even when the items stayed the same, because the model may move the selection without
    // changing its rows.
    view.setCurrentIndex(box.SelectedRow());
    view.setMaxVisibleItems(box.DropDownCount());
    view.setEnabled(controlsEnabled && box.Enabled());
  }
}

// kComboBindings names each box once, so one slot is set, and the looks are applied to the current
// rows at once.
void ComboViews::SetRowLooks(ModelBox box, RowLooks looks) {
  for (size_t i = 0; i < kComboBindings.size(); ++i) {
    if (kComboBindings[i].box != box) continue;
    looks_[i] = std::move(looks);
    ApplyRowLooks(i);
  }
}

void ComboViews::ApplyRowLooks(size_t binding) {
  const RowLooks& looks = looks_[binding];
  QComboBox& view = *views_[binding];
  auto* rows = qobject_cast<QStandardItemModel*>(view.model());
  // Without looks nothing is touched, so the rows keep the flags, tips and fonts they already
  // have.
  if (!looks || rows == nullptr) return;
  QFont headingFont = view.font();
  headingFont.setBold(true);
  for (int row = 0; row < rows->rowCount(); ++row) {
    QStandardItem& item = *rows->item(row);
    const RowLook look = looks(view.itemText(row).toStdString());
    // Not enabled is what keeps the pop-up and the keys from choosing it.
    item.setFlags(look.enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    item.setToolTip(QString::fromStdString(look.toolTip));
    // An empty QVariant clears a heading font left by an earlier look.
    item.setData(look.heading ? QVariant(headingFont) : QVariant(), Qt::FontRole);
  }
}
