#pragma once
// Monthly purchase limits of customer groups.

// Checks the monthly purchase limits of the sale customer's group against
// this month's purchases plus the sale and shows the limits exceeded. True when
// none is exceeded.
bool ValidaLimitesGrupoCliente();
