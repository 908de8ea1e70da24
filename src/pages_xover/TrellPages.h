#pragma once

class PageRegistry;

// The crossover family's pages, for the composition root: the block-diagram page (824 x 393;
// the client window places and shows it and gives it its initial update with the other pages
// of the main window, and routes the commands it answers).
void RegisterTrellPages(PageRegistry& pages);
