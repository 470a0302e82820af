/*
 * Ties a menu entry, a key and a button to a single action, so a command runs through one path
 * however it is called, and asks for the file to import.
 */
#include "backoffice/purchasing/CvnVentanaRejilla.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

#include "core/util/CvnTiposDirectorios.h"
#include "platform/ui/Dialogs.h"

QAction* AccionVentana(QWidget* ventana, QMenu* menu, const char* nombre, const QString& texto,
                       const QKeySequence& tecla, QPushButton* boton, std::function<void()> hace)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // With this shortcut context the key answers only while the focus is inside a widget that
        // holds the action, hence the window gets it too.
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
    // The folder and the name are joined as they are, so gDirectorioExporta must end in a
    // separator.
    dialogo.selectFile(gDirectorioExporta + archivo);
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().first();
}
