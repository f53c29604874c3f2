#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TIngresoDueno;
}

namespace abarrix {
class Database;
class Prompter;
}

namespace abarrix::consola {

// The owner's login of a console started from the desktop menu. Accepted once an owner's user
// and password check; three failures close it rejected.
class TIngresoDueno : public QDialog {
    Q_OBJECT
public:
    TIngresoDueno(Database& db, Prompter& prompter, QWidget* parent = nullptr);
    ~TIngresoDueno() override;

private:
    void validar();

    std::unique_ptr<Ui::TIngresoDueno> ui;
    Database& m_db;
    Prompter& m_prompter;
    int m_fallos = 0;
};

}  // namespace abarrix::consola
