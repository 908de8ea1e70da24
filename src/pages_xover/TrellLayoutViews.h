#pragma once

class PageRegistry;

// Registers the crossover layout's response graph (on the crossover's curve ports); the
// crossover layout has no guest view.
void RegisterTrellLayoutViews(PageRegistry& pages);
