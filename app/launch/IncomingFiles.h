#pragma once
// Files from outside the window (its command line, a later start of the program handing
// them over) go into its list the way Add File adds them, as soon as it can take them:
// not while a run is under way, files are being added or a dialog is open. They wait
// until then, in the order they came.

#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

class SingleWindow;
class TForm1;

class IncomingFiles : public QObject {
  Q_OBJECT
 public:
  // `window` must outlive this object; so must `single`, when given, whose later starts'
  // files come in here and bring the window to the front.
  explicit IncomingFiles(TForm1& window, SingleWindow* single = nullptr);
  ~IncomingFiles() override;

  void Add(const std::vector<std::string>& paths);
  // Files waiting for the window.
  size_t Waiting() const { return waiting_.size(); }

 private:
  void AddWhenPossible();

  TForm1& window_;
  SingleWindow* single_;
  std::vector<std::string> waiting_;
  QTimer retry_;
};

// Shows the window, restored if minimised, in front of the others and active.
void BringToFront(QWidget& window);
