#pragma once

// Every sound module of one instance, both channels of the per-channel ones.
struct CEngineModules {};
