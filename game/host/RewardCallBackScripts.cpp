#include "game/host/RewardCallBackScripts.h"

std::vector<RewardCallBackScripts::Entry> RewardCallBackScripts::MyRewardCallBack;
