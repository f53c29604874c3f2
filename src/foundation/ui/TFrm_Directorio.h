#pragma once

#include "foundation/SeccionImagen.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_Directorio;
}

class QFileSystemModel;

namespace abarrix {

struct AppContext;

// "Seleccione Directorio": a drive, a folder on it, and the folder chosen; "&Aceptar" keeps it
// as one of this PC's folders (in the context and in Config.Ini), "&Salir" leaves it as it was.
class TFrm_Directorio : public QDialog {
    Q_OBJECT
public:
    TFrm_Directorio(AppContext& ctx, CarpetaImagen cual, QWidget* parent = nullptr);
    ~TFrm_Directorio() override;

    // The folder chosen now.
    QString carpeta() const;
    // Shows `carpeta` chosen, on its drive.
    void elegir(const QString& carpeta);

private:
    void mostrarUnidad(int indice);
    void aceptar();

    AppContext& m_ctx;
    CarpetaImagen m_cual;
    std::unique_ptr<Ui::TFrm_Directorio> ui;
    QFileSystemModel* m_modelo;
};

}  // namespace abarrix
