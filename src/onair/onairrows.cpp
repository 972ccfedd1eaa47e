#include "onair/onairrows.h"

#include "app/proov1.h"

namespace kavalo {

void BuildOnAirRows(TForm1& form)
{
    form.setFixedSize(320, 13 * 28 + 18);
}

void BuildOnAirRows()
{
    if (Form1)
        BuildOnAirRows(*Form1);
}

} // namespace kavalo
