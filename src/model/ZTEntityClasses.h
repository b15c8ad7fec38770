#pragma once

class StoreModel;

// Registers the C++ class of every entity of the documents and parties, so that the context
// creates the right objects (the numbering registers its own).
void registerZTEntityClasses(StoreModel &model);
