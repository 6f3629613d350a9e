// The unload clean-up of the process-wide registries and the type table.
#pragma once

// Deletes the records of the connector kinds, the output and input connector names and the
// toolbox, in that order, then those of the type table. The named images are not touched.
void FreeRegistries();
