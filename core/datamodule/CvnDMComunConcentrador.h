#pragma once
// Head-office exchange helpers outside the common data module.
class QComboBox;

// Reports program: the choice of exchange processes, first an empty item.
void LlenaProcesosConcentrador(QComboBox& combo);
