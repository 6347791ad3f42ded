// Hands the field's readers of case content to the case data, which builds the field's objects from "case.xml".
#pragma once

// Registers every reader of the field subsystem. Main thread, once, before any case loads.
void RegisterFieldContent();
