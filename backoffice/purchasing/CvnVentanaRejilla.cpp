#include "backoffice/purchasing/CvnVentanaRejilla.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"

bool TModeloFechaTecleada::EsFecha(const QModelIndex& i) const
{
    const data::Field* campo = GetDataSet() && i.isValid() && i.column() < Columns().size()
                                   ? GetDataSet()->FindField(Columns().at(i.column()).field)
                                   : nullptr;
    return campo &&
           (campo->DataType() == data::FieldType::DateTime || campo->DataType() == data::FieldType::Date);
}

QVariant TModeloFechaTecleada::data(const QModelIndex& i, int rol) const
{
    if (rol != Qt::EditRole || !EsFecha(i))
        return data::DataSetModel::data(i, rol);
    const QDateTime f = data::DataSetModel::data(i, rol).toDateTime();
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool TModeloFechaTecleada::setData(const QModelIndex& i, const QVariant& valor, int rol)
{
    QVariant escrito = valor;
    if (rol == Qt::EditRole && EsFecha(i) && valor.typeId() == QMetaType::QString) {
        const QString texto = valor.toString().trimmed();
        const QDate fecha = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
        if (!fecha.isValid()) {
            MuestraAviso(false, false, QStringLiteral("Fecha no válida: ") + texto);
            return false;
        }
        escrito = QDateTime(fecha, QTime());
    }
    return data::DataSetModel::setData(i, escrito, rol);
}

QAction* AccionVentana(QWidget* ventana, QMenu* menu, const char* nombre, const QString& texto,
                       const QKeySequence& tecla, QPushButton* boton, std::function<void()> hace)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ventana->addAction(a);
    }
    QObject::connect(a, &QAction::triggered, ventana, std::move(hace));
    if (boton) {
        QObject::connect(boton, &QPushButton::clicked, a, &QAction::trigger);
        QObject::connect(a, &QAction::enabledChanged, boton, &QPushButton::setEnabled);
    }
    return a;
}

QString PideArchivoImportar(QWidget* owner, const QStringList& filtros, const QString& archivo)
{
    QFileDialog dialogo(owner, QStringLiteral("Archivo a importar"));
    dialogo.setObjectName(QStringLiteral("OpenDialog1"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters(filtros);
    dialogo.setDirectory(gDirectorioExporta);
    dialogo.selectFile(gDirectorioExporta + archivo);
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().first();
}
