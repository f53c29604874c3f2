#pragma once

#include "admin/Parametros.h"
#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TForm_Parametros;
}

namespace abarrix {

struct AppContext;

// "Parámetros": the shop's operating switches and the receipt printer. Every way of closing
// saves; a refused value keeps the screen open. Made for each opening.
class TForm_Parametros : public Pantalla {
    Q_OBJECT
public:
    explicit TForm_Parametros(AppContext& ctx, QWidget* parent = nullptr);
    ~TForm_Parametros() override;

protected:
    void done(int resultado) override;

private:
    void mostrar(const ValoresParametros& v);
    ValoresParametros leer() const;
    QWidget* campo(Parametros::Campo campo) const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TForm_Parametros> ui;
    Parametros m_parametros;
};

}  // namespace abarrix
