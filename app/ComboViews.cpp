/*
 * Keeps one QComboBox per entry of kComboBindings in step with the settings model's boxes. The
 * constructor creates the views in binding order, so views_[i] always matches kComboBindings[i],
 * which View relies on. A user's pick goes into the model and then to the chosen callback, while
 * Show copies the model back into the views with their signals blocked.
 */
#include "app/ComboViews.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// True when the view lists exactly the box's items in the same order; Show rebuilds only on a
// difference, so an unchanged list is left as it is.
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
    connect(view, &QComboBox::currentIndexChanged, this, [this, box = binding.box](int row) {
      (model_.*box).SelectRow(row);
      if (chosen_) chosen_(box);
    });
  }
  Show(true);
}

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
    }
    view.setCurrentIndex(box.SelectedRow());
    view.setMaxVisibleItems(box.DropDownCount());
    view.setEnabled(controlsEnabled && box.Enabled());
  }
}
