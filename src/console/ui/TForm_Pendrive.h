#pragma once

#include "platform/DataRoot.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TForm_Pendrive;
}

namespace abarrix {

class Prompter;

// Copies the database folder to a removable drive or brings it back from one. The list offers
// the removable drives mounted now and takes a typed folder as well.
class TForm_Pendrive : public QDialog {
    Q_OBJECT
public:
    TForm_Pendrive(platform::DataRoot root, Prompter& prompter, QWidget* parent = nullptr);
    ~TForm_Pendrive() override;

protected:
    // A drive plugged in since the last showing is offered too.
    void showEvent(QShowEvent* event) override;

private:
    void aPendrive();
    void desdePendrive();

    std::unique_ptr<Ui::TForm_Pendrive> ui;
    platform::DataRoot m_root;
    Prompter& m_prompter;
};

}  // namespace abarrix
