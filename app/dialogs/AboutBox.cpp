/*
 * Builds the modal about box: the program's icon, its bold name and its major-and-minor version,
 * two links that open the web site and the support mail through HelpLinks, and an OK button that
 * accepts it.
 */
#include "app/dialogs/AboutBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/desktop/HelpLinks.h"
#include "app/window/FormFont.h"
#include "app/window/ToolGlyphs.h"
#include "base/ProgramVersion.h"

namespace {

constexpr int kIconSize = 32;

// Makes a label whose "#" anchor calls `open` when activated by mouse or keyboard; the result of
// `open` is ignored.
QLabel* Link(QWidget* parent, const char* objectName, const char* text, bool (*open)()) {
  auto* link = new QLabel(QString("<a href=\"#\">%1</a>").arg(text), parent);
  link->setObjectName(objectName);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(link, &QLabel::linkActivated, parent, [open] { open(); });
  return link;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  setFont(FormFont());
  setModal(true);
  AdjustFormFont(*this);

  auto* icon = new QLabel(this);
  icon->setPixmap(ToolGlyph(Glyph::Program).pixmap(kIconSize, kIconSize));
  auto* product = new QLabel("Flarovex", this);
  QFont bold = product->font();
  bold.setBold(true);
  product->setFont(bold);
  // Major and minor, as the box has always named its version.
  auto* version = new QLabel("Version " + QString(ProgramVersion()).section('.', 0, 1), this);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  // The box keeps the size its contents need and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The icon spans the name and version rows, aligned to their top.
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(product, 0, 1);
  layout->addWidget(version, 1, 1);
  layout->addWidget(Link(this, "LinkWebSite", "Visit Quenlo Software Website", VisitWebSite), 2, 1);
  layout->addWidget(Link(this, "LinkSupport", "Contact Support Department", MailSupport), 3, 1);
  // OK spans both columns, below the links.
  layout->addWidget(ok, 4, 0, 1, 2, Qt::AlignHCenter);
}
