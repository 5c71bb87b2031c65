#pragma once

// The loops of one instance: the slot bank with its ten slots and preview
// slot, and the spare slot that only takes part in patterns.
struct CEngineLoops {};
