/** The user's home page: where every other platform operation works. */
export interface HomePage {
  lastProjectId: string;
  lastCustomerId: string;
  lastPlatform: string;
}
