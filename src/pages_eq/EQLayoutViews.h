#pragma once

class PageRegistry;

// Registers the equaliser layout's response graph (on the equaliser's curve ports) and its
// guest view, the graphic equaliser relative to the stored reference.
void RegisterEQLayoutViews(PageRegistry& pages);
