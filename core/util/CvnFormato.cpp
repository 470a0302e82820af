#include "core/util/CvnFormato.h"

#include "platform/data/Format.h"

QString FormateaNumero(const QString& mascara, double valor)
{
    return data::FormatFloat(mascara, valor);
}
