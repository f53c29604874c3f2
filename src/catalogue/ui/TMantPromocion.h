#pragma once

#include "catalogue/MantPromocion.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TMantPromocion;
}

class QTableWidget;

namespace abarrix {

struct AppContext;

// "Mantención Promociones" from the maintenance menu, or "Mantención Receta" for a composed
// product from the product maintenance:
//   TMantPromocion::promociones(ctx, parent);
//   std::optional<double> costo = TMantPromocion::receta(ctx, codigo, descripcion, parent);
class TMantPromocion : public Pantalla {
    Q_OBJECT
public:
    TMantPromocion(AppContext& ctx, MantPromocion::Modo modo, const QString& codigo = {},
                   const QString& descripcion = {}, QWidget* parent = nullptr);
    ~TMantPromocion() override;

    static void promociones(AppContext& ctx, QWidget* parent = nullptr);
    // The recipe's cost once the screen closes.
    static double receta(AppContext& ctx, const QString& codigo, const QString& descripcion,
                         QWidget* parent = nullptr);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool enterCodigo();
    void nuevo();
    void modificar();
    void eliminar();
    void grabar();
    void cancelar();
    std::optional<QString> elegirPromocion(const QString& titulo, const QString& ninguna);
    void mostrarPromocion(const QString& codigo);
    void agregarProducto();
    void abrirProducto(const std::optional<MantPromocion::Fila>& fila);
    void modificarProducto();
    void quitarProducto();
    void cargar();
    void ocultar();
    QTableWidget* grilla() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TMantPromocion> ui;
    MantPromocion m_mant;
    QList<MantPromocion::Fila> m_filas;
};

}  // namespace abarrix
