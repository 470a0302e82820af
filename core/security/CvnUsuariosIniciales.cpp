/*
 * Builds the INSERT text for one starting user without running it; cifrada goes in as received, so
 * the caller supplies the stored form.
 */
#include "core/security/CvnUsuariosIniciales.h"

#include "platform/data/Sql.h"

QString SqlAltaUsuarioInicial(const UsuarioInicial& usuario, const QString& cifrada)
{
    // The list follows the column order.
    return "insert INTO fun_usuarios "
           "(clave_usuario,clave_secreta,nombre,grupo,estatus,porcentaje_comision)values(" +
           data::QuoteList({QString::fromLatin1(usuario.clave), cifrada, QString::fromLatin1(usuario.nombre),
                            QString::fromLatin1(usuario.grupo), QStringLiteral("A"),
                            QString::number(usuario.comision)}) +
           ")";
}
