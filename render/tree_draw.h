// The tree model and the forest.
#pragma once

// Compiles the tree model into a new display list named in treeList; the previous list is
// deleted.
void buildTreeList();

// Draws the model at every tree in use.
void drawTrees();
