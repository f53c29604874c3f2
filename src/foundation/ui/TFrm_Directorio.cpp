/*
 * Lets the user pick a folder. A combo of mounted volumes sets the root of a folder-only
 * file-system tree, the current tree item is mirrored into the path box, and accepting saves that
 * path for the image-folder kind given at construction. elegir places a path on its volume,
 * mostrarUnidad resets the tree to a volume root, and the path box text is what carpeta() returns
 * and what aceptar saves.
 */
#include "foundation/ui/TFrm_Directorio.h"
#include "ui_TFrm_Directorio.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "platform/Volumenes.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>

namespace abarrix {

TFrm_Directorio::TFrm_Directorio(AppContext& ctx, CarpetaImagen cual, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_cual(cual), ui(std::make_unique<Ui::TFrm_Directorio>()),
      m_modelo(new QFileSystemModel(this))
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    ui->Carpetas->setModel(m_modelo);
    // Column 0 holds the name; hiding the model's other columns leaves a plain folder tree.
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        ui->Carpetas->hideColumn(c);
    // Each volume's folder is both the shown text and the item data that elegir and mostrarUnidad
    // read back.
    for (const platform::Volumen& v : platform::volumenesMontados())
        ui->Unidades->addItem(v.carpeta, v.carpeta);
    (new EnterNavigator(this))->add(ui->Unidades).add(ui->Carpetas).add(ui->Aceptar).setCancelButton(ui->Salir);
    connect(ui->Unidades, &QComboBox::activated, this, &TFrm_Directorio::mostrarUnidad);
    connect(ui->Carpetas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual) { ui->Carpeta->setText(m_modelo->filePath(actual)); });
    connect(ui->Aceptar, &QPushButton::clicked, this, &TFrm_Directorio::aceptar);
    connect(ui->Salir, &QPushButton::clicked, this, &QDialog::reject);

    const QString inicial = CarpetaConfigurada(ctx, cual);
    // A configured folder that no longer exists falls back to the home folder.
    elegir(QFileInfo(inicial).isDir() ? inicial : QDir::homePath());
    ui->Carpetas->setFocus();
}

TFrm_Directorio::~TFrm_Directorio() = default;

QString TFrm_Directorio::carpeta() const
{
    return ui->Carpeta->text();
}

void TFrm_Directorio::elegir(const QString& carpeta)
{
    const QString ruta = QDir(carpeta).absolutePath();
    // The drive is the volume whose folder is the longest start of the path.
    int unidad = 0, largo = -1;
    for (int i = 0; i < ui->Unidades->count(); ++i) {
        const QString raiz = ui->Unidades->itemData(i).toString();
        // With volumes / and /media/usb, the path /media/usb/fotos matches both, and /media/usb
        // wins because it is longer. The added slash stops /media/usb2 from matching /media/usb,
        // and a root already ending in '/' is used as it is. If no volume matches, index 0 is
        // kept.
        const bool contiene = ruta == raiz || ruta.startsWith(raiz.endsWith('/') ? raiz : raiz + '/');
        if (contiene && raiz.size() > largo) {
            unidad = i;
            largo = int(raiz.size());
        }
    }
    ui->Unidades->setCurrentIndex(unidad);
    // Called explicitly because setCurrentIndex does not emit activated. It writes the root into
    // the path box, which the last line then overwrites with the chosen path.
    mostrarUnidad(unidad);
    const QModelIndex i = m_modelo->index(ruta);
    ui->Carpetas->setCurrentIndex(i);
    ui->Carpetas->scrollTo(i);
    ui->Carpeta->setText(ruta);
}

void TFrm_Directorio::mostrarUnidad(int indice)
{
    const QString raiz = ui->Unidades->itemData(indice).toString();
    ui->Carpetas->setRootIndex(m_modelo->setRootPath(raiz));
    ui->Carpeta->setText(raiz);
}

void TFrm_Directorio::aceptar()
{
    // A file that cannot be written is told; the folder still holds for this run.
    GuardarCarpeta(m_ctx, m_cual, carpeta());
    accept();
}

}  // namespace abarrix
