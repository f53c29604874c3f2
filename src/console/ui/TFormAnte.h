#pragma once

#include "console/Seguridad.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormAnte;
}

namespace abarrix {

class Prompter;

// Restores one of the three backups; each button shows the moment of its backup.
class TFormAnte : public QDialog {
    Q_OBJECT
public:
    TFormAnte(platform::DataRoot root, Prompter& prompter, QWidget* parent = nullptr);
    ~TFormAnte() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restaurar(consola::Respaldo respaldo, const QString& pregunta);

    std::unique_ptr<Ui::TFormAnte> ui;
    platform::DataRoot m_root;
    Prompter& m_prompter;
};

}  // namespace abarrix
