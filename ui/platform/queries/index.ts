export * from './deps';
export * from './hooks';
export * from './keys';
export * from './mutations';
export * from './paging';
export * from './polling';
export * from './projectId';
export * from './queries';
