#include "pages_eq/EQPages.h"

#include "app/PageRegistry.h"
#include "bus/BusConstants.h"

void RegisterEQPages(PageRegistry& pages) {
    // Each page of the family registers here for the place the shell puts it.
    (void)pages;
}
