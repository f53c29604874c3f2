/*
 * Declares the printer screen on top of PantallaConfiguracion, which supplies m_db and the leer
 * and aplicar wrappers; m_nueva records whether the open panel adds a printer or edits a counter.
 */
#pragma once

#include "console/ui/Consola.h"

#include <memory>

namespace Ui {
class TForm_Impresoras;
}

namespace abarrix {

// The receipt printers and their receipt counters.
class TForm_Impresoras : public consola::PantallaConfiguracion {
    Q_OBJECT
public:
    TForm_Impresoras(const platform::DataRoot& root, Prompter& prompter, QWidget* parent = nullptr);
    ~TForm_Impresoras() override;

private:
    void refrescar();
    QString actual() const;
    void agregar();
    void editar();
    void grabar();
    void eliminar();

    std::unique_ptr<Ui::TForm_Impresoras> ui;
    bool m_nueva = false;
};

}  // namespace abarrix
