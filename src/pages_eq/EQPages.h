#pragma once

class PageRegistry;

// The equaliser family's pages, for the composition root.
void RegisterEQPages(PageRegistry& pages);
